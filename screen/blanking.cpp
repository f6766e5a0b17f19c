#include "screen/blanking.h"

#include "platform/pc.h"
#include "vga/vga_bios.h"

namespace {

constexpr uint8_t KEYBOARD_READ = 0x00;
constexpr uint8_t CURSOR_PAGE = 0;

}  // namespace

CursorPosition read_cursor() {
    Regs r = pc_regs();
    r.ah = VIDEO_GET_CURSOR;
    r.bh = CURSOR_PAGE;
    pc_interrupt(INT_VIDEO, r);
    return CursorPosition{static_cast<int16_t>(r.dl + 1), static_cast<int16_t>(r.dh + 1)};
}

void place_cursor(int16_t column, int16_t row) {
    int16_t columns = static_cast<int16_t>(pc_peek16(SEG_BIOS_DATA, BDA_TEXT_COLUMNS));
    int16_t rows = static_cast<int16_t>(pc_peek8(SEG_BIOS_DATA, BDA_TEXT_ROWS_MINUS_ONE) + 1);
    if (column < 1 || column > columns || row < 1 || row > rows) return;
    Regs r = pc_regs();
    r.ah = VIDEO_SET_CURSOR;
    r.bh = CURSOR_PAGE;
    r.dl = static_cast<uint8_t>(column - 1);
    r.dh = static_cast<uint8_t>(row - 1);
    pc_interrupt(INT_VIDEO, r);
}

int16_t wait_key(int16_t column, int16_t row) {
    place_cursor(column, row);
    Regs r = pc_regs();
    r.ah = KEYBOARD_READ;
    pc_interrupt(INT_KEYBOARD, r);
    if (r.al != 0) return r.al;
    return static_cast<int16_t>(EXTENDED_KEY_BASE + r.ah);
}

void blank_screen() {
    CursorPosition saved = read_cursor();
    vga_video_refresh(false);
    wait_key(1, 1);
    vga_video_refresh(true);
    place_cursor(saved.column, saved.row);
}
