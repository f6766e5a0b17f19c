#include "screen/blanking.h"

#include "platform/pc.h"
#include "vga/vga_bios.h"

namespace {

constexpr uint8_t KEYBOARD_READ = 0x00;

CursorPosition cursor_before_blanking;

}  // namespace

CursorPosition read_cursor() {
    const TextCell cell = vga_get_cursor();
    return CursorPosition{static_cast<int16_t>(cell.column + 1), static_cast<int16_t>(cell.row + 1)};
}

void place_cursor(int16_t column, int16_t row) {
    // Counted from 0, a position left of or above the screen becomes a huge unsigned number.
    uint16_t cell_column = static_cast<uint16_t>(column - 1);
    uint16_t cell_row = static_cast<uint16_t>(row - 1);
    if (cell_column >= pc_peek16(SEG_BIOS_DATA, BDA_TEXT_COLUMNS)) return;
    if (cell_row > pc_peek8(SEG_BIOS_DATA, BDA_TEXT_ROWS_MINUS_ONE)) return;
    vga_set_cursor(static_cast<uint8_t>(cell_column), static_cast<uint8_t>(cell_row));
}

int16_t wait_key(int16_t column, int16_t row) {
    place_cursor(column, row);
    Regs r;
    pc_request(INT_KEYBOARD, pc_word(KEYBOARD_READ, 0), 0, 0, 0, &r);
    if (r.al != 0) return r.al;
    return static_cast<int16_t>(EXTENDED_KEY_BASE + r.ah);
}

void blank_screen() {
    cursor_before_blanking = read_cursor();
    vga_video_refresh(false);
    wait_key(1, 1);
    end_blanking();
}

void end_blanking() {
    vga_video_refresh(true);
    place_cursor(cursor_before_blanking.column, cursor_before_blanking.row);
}
