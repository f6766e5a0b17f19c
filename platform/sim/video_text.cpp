// The model's video BIOS: the dispatcher of INT 10h, video modes, the text
// screen and cursor, teletype, display identification.
#include <cstring>

#include "platform/sim/sim.h"

namespace sim {

namespace {

constexpr uint8_t BLANK_ATTRIBUTE = 0x07;

constexpr uint16_t PAGE_ALIGNMENT = 0x100;
constexpr int PAGES = 8;

int page_of(const Regs& r) { return r.bh & (PAGES - 1); }

uint8_t cell_attribute(int page, int column, int row) {
    return pc_peek8(text_segment(), static_cast<uint16_t>(page_cell(page, column, row) + 1));
}

void clear_graphics() {
    Machine& m = machine();
    std::memset(m.framebuffer.data(), 0, m.framebuffer.size());
}

// INT 10h AX=1A00h: VGA and MCGA know it, older adapters leave AL alone.
void display_combination(Regs& r) {
    uint8_t display;
    switch (machine().config.adapter) {
    case Adapter::VGA: display = DISPLAY_VGA_COLOUR; break;
    case Adapter::VGA_MONO: display = DISPLAY_VGA_MONO; break;
    case Adapter::MCGA: display = DISPLAY_MCGA_COLOUR; break;
    default: return;
    }
    r.al = DISPLAY_COMBINATION_SUPPORTED;
    r.bx = display;
}

// INT 10h AH=12h BL=10h: EGA information; a CGA or MDA BIOS leaves BL alone.
void ega_information(Regs& r) {
    switch (machine().config.adapter) {
    case Adapter::VGA:
    case Adapter::EGA: r.bh = 0; r.bl = 3; r.cx = 0x0009; break;
    case Adapter::VGA_MONO: r.bh = 1; r.bl = 3; r.cx = 0x0009; break;  // BH=1: monochrome
    default: break;
    }
}

}  // namespace

bool text_mode() {
    uint8_t mode = bda8(BDA_VIDEO_MODE);
    return mode <= MODE_TEXT_80 || mode == MODE_TEXT_MONO;
}

uint16_t text_segment() { return bda8(BDA_VIDEO_MODE) == MODE_TEXT_MONO ? MONO_TEXT_SEGMENT : COLOUR_TEXT_SEGMENT; }

int text_columns() { return bda16(BDA_TEXT_COLUMNS); }

// An adapter without the rows field has 25.
int text_rows() { return bda8(BDA_TEXT_ROWS_MINUS_ONE) != 0 ? bda8(BDA_TEXT_ROWS_MINUS_ONE) + 1 : TEXT_ROWS; }

// The screen's cells, rounded up the way the BIOS lays its pages out.
uint16_t page_length() {
    int bytes = text_columns() * text_rows() * 2;
    return static_cast<uint16_t>((bytes + PAGE_ALIGNMENT - 1) / PAGE_ALIGNMENT * PAGE_ALIGNMENT);
}

int active_page() { return bda8(BDA_ACTIVE_PAGE) & (PAGES - 1); }

// Pages lie a page length apart, as the BIOS lays them out (and puts the
// active one's start into 40:4Eh).
uint16_t page_start(int page) { return static_cast<uint16_t>(page * page_length()); }

uint16_t page_cell(int page, int column, int row) {
    return static_cast<uint16_t>(page_start(page) + (row * text_columns() + column) * 2);
}

void put_page_cell(int page, int column, int row, uint8_t c, uint8_t attribute) {
    pc_poke8(text_segment(), page_cell(page, column, row), c);
    pc_poke8(text_segment(), static_cast<uint16_t>(page_cell(page, column, row) + 1), attribute);
}

uint16_t cursor_slot(int page) { return static_cast<uint16_t>(BDA_CURSOR_POSITIONS + 2 * page); }

// INT 10h AH=06h on a page: the window up by `lines` (0 clears it).
void scroll_page_up(int page, int lines, uint8_t attribute, int top, int left, int bottom, int right) {
    if (bottom >= text_rows()) bottom = text_rows() - 1;
    if (right >= text_columns()) right = text_columns() - 1;
    int height = bottom - top + 1;
    if (lines == 0 || lines > height) lines = height;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            int from = row + lines;
            if (from <= bottom) {
                uint16_t o = page_cell(page, column, from);
                put_page_cell(page, column, row, pc_peek8(text_segment(), o),
                              pc_peek8(text_segment(), static_cast<uint16_t>(o + 1)));
            } else {
                put_page_cell(page, column, row, ' ', attribute);
            }
        }
    }
}

// Teletype and write string at the bottom: one line up, the new line blank
// in the attribute of the bottom line's cell at the cursor.
void scroll_page_line(int page, int column) {
    scroll_page_up(page, 1, cell_attribute(page, column, text_rows() - 1), 0, 0, text_rows() - 1, text_columns() - 1);
}

// The scan lines a text mode set takes from 40:89h, and the character
// height that gives its 25 rows.
int text_scan_lines() {
    switch (bda8(BDA_VIDEO_FLAGS) & VIDEO_FLAGS_SCAN_LINES) {
    case VIDEO_FLAGS_400_LINES: return 400;
    case VIDEO_FLAGS_200_LINES: return 200;
    default: return 350;
    }
}

uint8_t char_height_for(int scan_lines) {
    return scan_lines == 400 ? CHAR_HEIGHT_400_LINES : scan_lines == 350 ? CHAR_HEIGHT_350_LINES : CHAR_HEIGHT_200_LINES;
}

void set_video_mode(uint8_t mode) {
    Machine& m = machine();
    bool clear = (mode & 0x80) == 0;
    mode &= 0x7F;
    set_bda8(BDA_VIDEO_MODE, mode);
    set_bda8(BDA_ACTIVE_PAGE, 0);
    set_bda16(BDA_PAGE_START, 0);
    for (int page = 0; page < 8; ++page) set_bda16(static_cast<uint16_t>(BDA_CURSOR_POSITIONS + 2 * page), 0);
    uint8_t height = CHAR_HEIGHT_400_LINES;
    if (mode == MODE_GRAPHICS_640X480) {
        m.scan_lines = GRAPHICS_SCAN_LINES;
        set_bda16(BDA_TEXT_COLUMNS, 80);
        set_bda8(BDA_TEXT_ROWS_MINUS_ONE, 29);
        set_bda8(BDA_MODE_SELECT, 0x29);
        if (clear) clear_graphics();
    } else {
        m.scan_lines = text_scan_lines();
        height = char_height_for(m.scan_lines);
        set_bda16(BDA_TEXT_COLUMNS, mode <= 1 ? 40 : 80);
        // The rows field came with the EGA: CGA and MDA BIOSes leave it 0.
        bool keeps_rows = m.config.adapter != Adapter::CGA && m.config.adapter != Adapter::MDA;
        set_bda8(BDA_TEXT_ROWS_MINUS_ONE, keeps_rows ? 24 : 0);
        set_bda16(BDA_CRTC_PORT, mode == MODE_TEXT_MONO ? 0x3B4 : 0x3D4);
        set_bda8(BDA_MODE_SELECT, 0x29);
        if (clear) {
            // Page 0 starts the screen's memory: its cells one after another.
            const uint16_t segment = text_segment();
            const uint16_t blank = static_cast<uint16_t>(BLANK_ATTRIBUTE << 8 | ' ');
            const int cells = TEXT_ROWS * text_columns();
            for (int cell = 0; cell < cells; ++cell) pc_poke16(segment, static_cast<uint16_t>(cell * 2), blank);
        }
    }
    m.blink = true;
    load_mode_font(height);
    if ((bda8(BDA_VIDEO_FLAGS) & VIDEO_FLAGS_NO_PALETTE_LOAD) == 0) load_default_palette(mode);
}

// In a graphics mode the BIOS draws the glyph into the picture; the model
// keeps the picture as it is and only moves the cursor.
void teletype(uint8_t c) {
    Machine& m = machine();
    int column = cursor_column();
    int row = cursor_row();
    const bool text = text_mode();
    switch (c) {
    case 0x07: ++m.bells; return;
    case 0x08: if (column > 0) --column; break;
    case 0x0A: ++row; break;
    case 0x0D: column = 0; break;
    default:
        if (text) pc_poke8(text_segment(), page_cell(active_page(), column, row), c);
        if (++column >= text_columns()) {
            column = 0;
            ++row;
        }
        break;
    }
    if (row >= text_rows() && !text) {
        row = text_rows() - 1;
    } else if (row >= text_rows()) {
        scroll_page_line(active_page(), column);
        row = text_rows() - 1;
    }
    set_cursor(column, row);
}

void video_request(Regs& r) {
    Machine& m = machine();
    switch (r.ah) {
    case 0x00:
        // Mode 12h needs a VGA (with its full memory); other BIOSes ignore the request.
        if ((r.al & MODE_NUMBER) == MODE_GRAPHICS_640X480 && (!is_vga(m.config.adapter) || !m.config.mode_12h)) break;
        set_video_mode(r.al);
        break;
    case 0x02:
        set_bda8(cursor_slot(page_of(r)), r.dl);
        set_bda8(static_cast<uint16_t>(cursor_slot(page_of(r)) + 1), r.dh);
        break;
    case 0x03:
        r.dl = bda8(cursor_slot(page_of(r)));
        r.dh = bda8(static_cast<uint16_t>(cursor_slot(page_of(r)) + 1));
        r.cx = 0x0607;
        break;
    case 0x06: scroll_page_up(active_page(), r.al, r.bh, r.ch, r.cl, r.dh, r.dl); break;
    case 0x08: {
        // The character at the cursor of page BH, in the active page's memory.
        const int page = page_of(r);
        uint16_t o = page_cell(page, bda8(cursor_slot(page)), bda8(static_cast<uint16_t>(cursor_slot(page) + 1)));
        r.al = pc_peek8(text_segment(), o);
        r.ah = pc_peek8(text_segment(), static_cast<uint16_t>(o + 1));
        break;
    }
    case 0x09:
        for (int i = 0; i < r.cx; ++i) {
            int column = cursor_column() + i;
            if (column >= text_columns()) break;
            put_page_cell(active_page(), column, cursor_row(), r.al, r.bl);
        }
        break;
    case 0x0E: teletype(r.al); break;
    case 0x0F:
        r.al = bda8(BDA_VIDEO_MODE);
        r.ah = static_cast<uint8_t>(text_columns());
        r.bh = bda8(BDA_ACTIVE_PAGE);
        break;
    case 0x10: palette_request(r); break;
    case 0x11: font_request(r); break;
    case 0x12:
        if (r.bl == 0x10) ega_information(r);
        else special_request(r);
        break;
    case 0x13: write_string_request(r); break;
    case 0x1B: state_information_request(r); break;
    case 0x1A:
        if (r.al == 0x00) display_combination(r);
        break;
    default: break;
    }
}

}  // namespace sim
