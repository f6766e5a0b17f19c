// The model's further video services: write string (AH=13h) on any text
// page, and functionality and state information (AH=1Bh).
#include <algorithm>
#include <cstring>

#include "platform/sim/sim.h"

namespace sim {

namespace {

constexpr int PAGES = 8;
constexpr uint8_t PAGE_MASK = PAGES - 1;

constexpr uint8_t BELL = 0x07;
constexpr uint8_t BACKSPACE = 0x08;
constexpr uint8_t LINE_FEED = 0x0A;
constexpr uint8_t CARRIAGE_RETURN = 0x0D;

constexpr uint8_t WRITE_STRING_LAST_MODE = 0x03;

// What the model's AH=03h reports as the cursor shape.
constexpr uint8_t CURSOR_START_LINE = 0x06;
constexpr uint8_t CURSOR_END_LINE = 0x07;

// Offsets in the 64-byte state table.
constexpr int STATE_STATIC_TABLE = 0x00;
constexpr int STATE_MODE = 0x04;
constexpr int STATE_COLUMNS = 0x05;
constexpr int STATE_PAGE_LENGTH = 0x07;
constexpr int STATE_PAGE_START = 0x09;
constexpr int STATE_CURSORS = 0x0B;
constexpr int STATE_CURSOR_END = 0x1B;
constexpr int STATE_CURSOR_START = 0x1C;
constexpr int STATE_ACTIVE_PAGE = 0x1D;
constexpr int STATE_CRTC_PORT = 0x1E;
constexpr int STATE_MODE_SELECT = 0x20;
constexpr int STATE_ROWS = 0x22;
constexpr int STATE_CHAR_HEIGHT = 0x23;
constexpr int STATE_ACTIVE_DISPLAY = 0x25;
constexpr int STATE_COLOURS = 0x27;
constexpr int STATE_PAGES = 0x29;
constexpr int STATE_SCAN_LINES = 0x2A;
constexpr int STATE_PRIMARY_BLOCK = 0x2B;
constexpr int STATE_SECONDARY_BLOCK = 0x2C;
constexpr int STATE_FLAGS = 0x2D;
constexpr int STATE_VIDEO_MEMORY = 0x31;

constexpr uint8_t STATE_FLAG_ALL_MODES = 0x01;
constexpr uint8_t STATE_FLAG_NO_PALETTE_LOAD = 0x08;
constexpr uint8_t STATE_FLAG_BLINK = 0x20;
// The state table's code of the mode's scan lines.
uint8_t scan_lines_code(int lines) {
    switch (lines) {
    case 200: return 0;
    case 350: return 1;
    case 400: return 2;
    default: return 3;  // 480
    }
}
constexpr uint8_t VIDEO_MEMORY_256K = 3;

// Static functionality: modes 00h-07h, 0Dh-0Fh, 10h-13h; 200, 350 and 400
// lines; 8 character blocks, 2 of them active at once; palette, DAC, grey
// summing, fonts, write string and state information all supported.
constexpr uint8_t STATIC_FUNCTIONALITY[16] = {0xFF, 0xE0, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x07,
                                              0x08, 0x02, 0xFF, 0x0E, 0x00, 0x00, 0x00, 0x00};

// ---- state information --------------------------------------------------

void put16(uint8_t* table, int offset, uint16_t value) {
    table[offset] = static_cast<uint8_t>(value);
    table[offset + 1] = static_cast<uint8_t>(value >> 8);
}

uint16_t colours(uint8_t mode) {
    switch (mode) {
    case MODE_TEXT_MONO: return 0;
    case 0x04: case 0x05: return 4;
    case 0x06: return 2;
    case MODE_GRAPHICS_320X200_256: return 256;
    default: return 16;
    }
}

uint8_t active_display() {
    switch (machine().config.adapter) {
    case Adapter::MCGA: return DISPLAY_MCGA_COLOUR;
    default: return bda8(BDA_VIDEO_MODE) == MODE_TEXT_MONO ? DISPLAY_VGA_MONO : DISPLAY_VGA_COLOUR;
    }
}

// Character blocks of the block specifier byte: bits 0, 1, 4 for attribute
// bit 3 clear, bits 2, 3, 5 for it set.
uint8_t primary_block(uint8_t specifier) { return static_cast<uint8_t>((specifier & 0x03) | (specifier >> 2 & 0x04)); }
uint8_t secondary_block(uint8_t specifier) {
    return static_cast<uint8_t>((specifier >> 2 & 0x03) | (specifier >> 3 & 0x04));
}

}  // namespace

// AH=13h: AL = mode (bit 0 move the cursor, bit 1 pairs), BH = page,
// BL = attribute, CX = length, DH:DL = row:column, ES:BP = string. Bell,
// backspace, line feed and carriage return act as in teletype output.
void write_string_request(Regs& r) {
    if (r.al > WRITE_STRING_LAST_MODE) return;
    Machine& m = machine();
    bool pairs = (r.al & WRITE_STRING_PAIRS) != 0;
    int page = r.bh & PAGE_MASK;
    int column = r.dl;
    int row = r.dh;
    const uint8_t* text = read_table(r.es, r.bp, static_cast<size_t>(r.cx) * (pairs ? 2 : 1));
    for (int i = 0; i < r.cx; ++i) {
        uint8_t c = pairs ? text[2 * i] : text[i];
        uint8_t attribute = pairs ? text[2 * i + 1] : r.bl;
        switch (c) {
        case BELL: ++m.bells; break;
        case BACKSPACE: if (column > 0) --column; break;
        case LINE_FEED: ++row; break;
        case CARRIAGE_RETURN: column = 0; break;
        default:
            put_page_cell(page, column, row, c, attribute);
            if (++column >= text_columns()) {
                column = 0;
                ++row;
            }
            break;
        }
        if (row >= text_rows()) {
            scroll_page_line(page, column);
            row = text_rows() - 1;
        }
    }
    if ((r.al & WRITE_STRING_MOVE_CURSOR) != 0) {
        set_bda8(cursor_slot(page), static_cast<uint8_t>(column));
        set_bda8(static_cast<uint16_t>(cursor_slot(page) + 1), static_cast<uint8_t>(row));
    }
}

// AH=1Bh BX=0: the 64-byte state table at ES:DI, AL = 1Bh. Older adapters
// do not know the request.
void state_information_request(Regs& r) {
    Machine& m = machine();
    if (!is_vga(m.config.adapter) && m.config.adapter != Adapter::MCGA) return;
    if (r.bx != 0) return;
    for (size_t i = 0; i < sizeof STATIC_FUNCTIONALITY; ++i)
        pc_poke8(ROM_SEGMENT, static_cast<uint16_t>(ROM_STATIC_FUNCTIONALITY + i), STATIC_FUNCTIONALITY[i]);

    uint8_t mode = bda8(BDA_VIDEO_MODE);
    uint8_t table[STATE_TABLE_SIZE] = {};
    put16(table, STATE_STATIC_TABLE, ROM_STATIC_FUNCTIONALITY);
    put16(table, STATE_STATIC_TABLE + 2, ROM_SEGMENT);
    table[STATE_MODE] = mode;
    put16(table, STATE_COLUMNS, bda16(BDA_TEXT_COLUMNS));
    put16(table, STATE_PAGE_LENGTH, page_length());
    put16(table, STATE_PAGE_START, bda16(BDA_PAGE_START));
    for (int page = 0; page < PAGES; ++page) put16(table, STATE_CURSORS + 2 * page, bda16(cursor_slot(page)));
    table[STATE_CURSOR_END] = CURSOR_END_LINE;
    table[STATE_CURSOR_START] = CURSOR_START_LINE;
    table[STATE_ACTIVE_PAGE] = bda8(BDA_ACTIVE_PAGE);
    put16(table, STATE_CRTC_PORT, bda16(BDA_CRTC_PORT));
    table[STATE_MODE_SELECT] = bda8(BDA_MODE_SELECT);
    table[STATE_ROWS] = static_cast<uint8_t>(text_rows());
    put16(table, STATE_CHAR_HEIGHT, bda16(BDA_CHAR_HEIGHT));
    table[STATE_ACTIVE_DISPLAY] = active_display();
    put16(table, STATE_COLOURS, colours(mode));
    table[STATE_PAGES] = mode == MODE_GRAPHICS_640X480 ? 1 : PAGES;
    table[STATE_SCAN_LINES] = scan_lines_code(m.scan_lines);
    table[STATE_PRIMARY_BLOCK] = primary_block(m.block_specifier);
    table[STATE_SECONDARY_BLOCK] = secondary_block(m.block_specifier);
    table[STATE_FLAGS] = static_cast<uint8_t>(STATE_FLAG_ALL_MODES | (m.blink ? STATE_FLAG_BLINK : 0) |
                                              ((bda8(BDA_VIDEO_FLAGS) & VIDEO_FLAGS_NO_PALETTE_LOAD) != 0
                                                   ? STATE_FLAG_NO_PALETTE_LOAD
                                                   : 0));
    table[STATE_VIDEO_MEMORY] = VIDEO_MEMORY_256K;
    write_table(r.es, r.di, table, sizeof table);
    r.al = video::STATE_INFORMATION;
}

}  // namespace sim
