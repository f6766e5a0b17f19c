// Screen blanking until a key, and the keyboard wait.
#pragma once

#include <stdint.h>

// Places the cursor at (column, row), counted from 1, waits for a key and
// returns its code: the character 1..255, or 256 + scan code.
int16_t wait_key(int16_t column, int16_t row);

// /X: refresh off, one key, refresh on, cursor back where it was.
void blank_screen();
