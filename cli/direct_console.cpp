#include "cli/direct_console.h"

#include "platform/pc.h"
#include "vga/vga_bios.h"

namespace {

constexpr uint8_t BEL = 0x07;
constexpr uint8_t BS = 0x08;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t ATTRIBUTE_BLINK = 0x80;
constexpr uint8_t SCROLL_ONE_LINE = 1;

// Text modes: 0..3 at B800h, 7 (monochrome) at B000h. In any other mode the
// text buffer is not where the screen is, so the BIOS teletype writes.
constexpr uint8_t MODE_LAST_COLOUR_TEXT = 0x03;
constexpr uint8_t MODE_MONOCHROME_TEXT = 0x07;
constexpr uint16_t SEG_MONOCHROME_TEXT = 0xB000;
constexpr uint8_t TELETYPE_COLOUR = 0x07;  // graphics modes: light grey, as DOS's own console
// CGA and MDA BIOSes do not keep the rows field (it reads 0): 25 rows there.
constexpr uint8_t DEFAULT_LAST_ROW = 24;
constexpr uint8_t DEFAULT_COLUMNS = 80;

uint8_t text_attribute;

[[gnu::always_inline]] inline uint8_t bda(uint16_t offset) { return pc_peek8(SEG_BIOS_DATA, offset); }

uint8_t or_default(uint8_t value, uint8_t fallback) { return value != 0 ? value : fallback; }

}  // namespace

void console_start() {
    Regs r;
    pc_request(INT_VIDEO, pc_word(VIDEO_READ_CHAR_ATTRIBUTE, 0), pc_word(vga_active_page(), 0), 0, 0, &r);
    text_attribute = static_cast<uint8_t>(r.ah & ~ATTRIBUTE_BLINK);
}

void console_write(const char* text) {
    const uint16_t page = pc_word(vga_active_page(), 0);  // in BH
    const uint8_t mode = bda(BDA_VIDEO_MODE);
    if (mode > MODE_LAST_COLOUR_TEXT && mode != MODE_MONOCHROME_TEXT) {
        for (; *text != '\0'; ++text)
            pc_request(INT_VIDEO, pc_word(VIDEO_TELETYPE, static_cast<uint8_t>(*text)), page | TELETYPE_COLOUR, 0, 0);
        return;
    }
    const uint16_t columns = or_default(bda(BDA_TEXT_COLUMNS), DEFAULT_COLUMNS);
    const uint16_t last_row = or_default(bda(BDA_TEXT_ROWS_MINUS_ONE), DEFAULT_LAST_ROW);
    const uint16_t page_start = pc_peek16(SEG_BIOS_DATA, BDA_PAGE_START);
    const uint16_t segment = mode == MODE_MONOCHROME_TEXT ? SEG_MONOCHROME_TEXT : SEG_COLOUR_TEXT;
    const TextCell cursor = vga_get_cursor();
    // A cursor found off the screen writes on its last row or column, never
    // beyond the page.
    uint16_t column = cursor.column < columns ? cursor.column : static_cast<uint16_t>(columns - 1);
    uint16_t row = cursor.row < last_row ? cursor.row : last_row;

    for (; *text != '\0'; ++text) {
        const uint8_t c = static_cast<uint8_t>(*text);
        if (c == BEL) {
            pc_request(INT_VIDEO, pc_word(VIDEO_TELETYPE, BEL), page, 0, 0);
        } else if (c == BS) {
            if (column > 0) --column;
        } else if (c == LF) {
            ++row;
        } else if (c == CR) {
            column = 0;
        } else {
            uint16_t cell = static_cast<uint16_t>(page_start + (row * columns + column) * 2);
            pc_poke16(segment, cell, pc_word(text_attribute, c));
            if (++column >= columns) {
                column = 0;
                ++row;
            }
        }
        if (row > last_row) {
            pc_request(INT_VIDEO, pc_word(VIDEO_SCROLL_UP, SCROLL_ONE_LINE), pc_word(text_attribute, 0), 0,
                       pc_word(static_cast<uint8_t>(last_row), static_cast<uint8_t>(columns - 1)));
            row = last_row;
        }
    }
    vga_set_cursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}
