// Screen blanking until a key, the keyboard wait and the text cursor.
#pragma once

#include <stdint.h>

// Key codes above the character codes: 256 + scan code.
constexpr int16_t EXTENDED_KEY_BASE = 256;

// Cursor cell on the active display page, counted from 1.
struct CursorPosition {
    int16_t column;
    int16_t row;
};

CursorPosition read_cursor();

// Moves the cursor there when the cell lies on the text screen (bounds from
// the BIOS data area); otherwise leaves it where it is.
void place_cursor(int16_t column, int16_t row);

// Places the cursor at (column, row), waits for a key and returns its code:
// the character 1..255, or 256 + scan code for a key without one.
int16_t wait_key(int16_t column, int16_t row);

// /X: refresh off, one key, refresh on, cursor back where it was.
void blank_screen();
// The end of /X, also after a Ctrl-C: refresh on, the cursor back.
void end_blanking();
