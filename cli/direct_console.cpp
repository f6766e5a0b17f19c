#include "cli/direct_console.h"

#include "platform/pc.h"
#include "vga/vga_bios.h"

namespace {

constexpr uint8_t BEL = 0x07;
constexpr uint8_t BS = 0x08;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t ATTRIBUTE_BLINK = 0x80;
constexpr uint8_t MODE_MONOCHROME_TEXT = 0x07;
constexpr uint16_t SEG_MONOCHROME_TEXT = 0xB000;

uint8_t text_attribute;

uint8_t active_page() { return pc_peek8(SEG_BIOS_DATA, BDA_ACTIVE_PAGE); }

uint16_t text_segment() {
    return pc_peek8(SEG_BIOS_DATA, BDA_VIDEO_MODE) == MODE_MONOCHROME_TEXT ? SEG_MONOCHROME_TEXT : SEG_COLOUR_TEXT;
}

void bios_cursor(uint8_t page, uint8_t& column, uint8_t& row) {
    Regs r = pc_regs();
    r.ah = VIDEO_GET_CURSOR;
    r.bh = page;
    pc_interrupt(INT_VIDEO, r);
    column = r.dl;
    row = r.dh;
}

void bios_set_cursor(uint8_t page, uint8_t column, uint8_t row) {
    Regs r = pc_regs();
    r.ah = VIDEO_SET_CURSOR;
    r.bh = page;
    r.dl = column;
    r.dh = row;
    pc_interrupt(INT_VIDEO, r);
}

void bios_scroll_up(uint8_t attribute, uint8_t last_column, uint8_t last_row) {
    Regs r = pc_regs();
    r.ah = VIDEO_SCROLL_UP;
    r.al = 1;
    r.bh = attribute;
    r.dl = last_column;
    r.dh = last_row;
    pc_interrupt(INT_VIDEO, r);
}

void bios_bell() {
    Regs r = pc_regs();
    r.ah = VIDEO_TELETYPE;
    r.al = BEL;
    r.bh = active_page();
    pc_interrupt(INT_VIDEO, r);
}

}  // namespace

void console_start() {
    Regs r = pc_regs();
    r.ah = VIDEO_READ_CHAR_ATTRIBUTE;
    r.bh = active_page();
    pc_interrupt(INT_VIDEO, r);
    text_attribute = static_cast<uint8_t>(r.ah & ~ATTRIBUTE_BLINK);
}

uint8_t console_attribute() { return text_attribute; }

void console_write(const char* text) {
    const uint8_t page = active_page();
    const uint8_t columns = pc_peek8(SEG_BIOS_DATA, BDA_TEXT_COLUMNS);
    const uint8_t rows = static_cast<uint8_t>(pc_peek8(SEG_BIOS_DATA, BDA_TEXT_ROWS_MINUS_ONE) + 1);
    const uint16_t page_start = pc_peek16(SEG_BIOS_DATA, BDA_PAGE_START);
    const uint16_t segment = text_segment();
    uint8_t column;
    uint8_t row;
    bios_cursor(page, column, row);

    for (const char* p = text; *p != '\0'; ++p) {
        const uint8_t c = static_cast<uint8_t>(*p);
        switch (c) {
        case BEL: bios_bell(); break;
        case BS:
            if (column > 0) --column;
            break;
        case LF: ++row; break;
        case CR: column = 0; break;
        default: {
            uint16_t cell = static_cast<uint16_t>(page_start + (row * columns + column) * 2);
            pc_poke8(segment, cell, c);
            pc_poke8(segment, static_cast<uint16_t>(cell + 1), text_attribute);
            if (++column >= columns) {
                column = 0;
                ++row;
            }
            break;
        }
        }
        if (row >= rows) {
            bios_scroll_up(text_attribute, static_cast<uint8_t>(columns - 1), static_cast<uint8_t>(rows - 1));
            row = static_cast<uint8_t>(rows - 1);
        }
    }
    bios_set_cursor(page, column, row);
}
