// The further video services: the exact requests of the readers, font
// loaders, string writer and state reader, what they return from the
// model's state, and the font file loader on fixture files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sim/sim.h"
#include "tests/unit/request_cases.h"
#include "vga/vga_bios.h"

namespace {

using namespace request_cases;

void fresh_machine() {
    sim::reset();
    sim::machine().trace.clear();
}

std::vector<sim::Request> video_requests() { return sim::requests(0x10); }

// Buffers the BIOS writes into, each followed by a guard that must stay.
constexpr uint8_t GUARD = 0xA5;
struct PaletteBuffer {
    uint8_t table[17];
    uint8_t guard[4];
};
struct DacBuffer {
    uint8_t table[765];
    uint8_t guard[4];
};
struct StateBuffer {
    uint8_t table[64];
    uint8_t guard[4];
};
struct FontBuffer {
    uint8_t bytes[5000];
    uint8_t guard[16];
};

template <typename T>
void fill_guarded(T& buffer, uint8_t value) {
    std::memset(&buffer, value, sizeof buffer);
    std::memset(buffer.guard, GUARD, sizeof buffer.guard);
}

template <typename T>
bool guard_intact(const T& buffer) {
    for (uint8_t b : buffer.guard)
        if (b != GUARD) return false;
    return true;
}

// ------------------------------------------------------------ requests

const uint8_t GLYPHS_8X4[] = {0x81, 0x42, 0x24, 0x18, 0xFF, 0x00, 0xFF, 0x00};
PaletteBuffer palette_buffer;
DacBuffer dac_buffer;
StateBuffer state_buffer;

const RequestCase REQUEST_CASES[] = {
    {"palette register", [] { vga_set_palette_register(3, 0x3F); }, 0x1000, 0x3F03, 0, 0, {}, 0},
    {"palette register high bytes dropped", [] { vga_set_palette_register(0x1203, 0x3F2A); }, 0x1000, 0x2A03, 0, 0, {}, 0},
    {"read palette register", [] { vga_get_palette_register(0x0105); }, 0x1007, 0x0005, 0, 0, {}, 0},
    {"read border", [] { vga_get_border(); }, 0x1008, 0, 0, 0, {}, 0},
    {"read all palette registers", [] { vga_get_all_palette_registers(palette_buffer.table); }, 0x1009, 0, 0, DX_IS_AN_OFFSET, {}, 17},
    {"read dac register, all of BX", [] {
         int16_t r, g, b;
         vga_get_dac_register(0x0120, &r, &g, &b);
     }, 0x1015, 0x0120, 0, 0, {}, 0},
    {"read dac block", [] { vga_get_dac_block(dac_buffer.table); }, 0x1017, 0x0000, 0x00FF, DX_IS_AN_OFFSET, {}, 765},
    {"addressing on", [] { vga_video_addressing(true); }, 0x1200, 0x0032, 0, 0, {}, 0},
    {"addressing off", [] { vga_video_addressing(false); }, 0x1201, 0x0032, 0, 0, {}, 0},
    {"rom 8x8", [] { vga_load_rom_font_8x8(1, 0); }, 0x1102, 0x0001, 0, 0, {}, 0},
    {"rom 8x8 recalc", [] { vga_load_rom_font_8x8(1, 1); }, 0x1112, 0x0001, 0, 0, {}, 0},
    {"rom 8x14", [] { vga_load_rom_font_8x14(6, 0); }, 0x1101, 0x0006, 0, 0, {}, 0},
    {"rom 8x14 recalc", [] { vga_load_rom_font_8x14(6, 1); }, 0x1111, 0x0006, 0, 0, {}, 0},
    {"rom 8x16", [] { vga_load_rom_font_8x16(0x0102, 0); }, 0x1104, 0x0002, 0, 0, {}, 0},
    {"rom 8x16 recalc 2", [] { vga_load_rom_font_8x16(2, 2); }, 0x1114, 0x0002, 0, 0, {}, 0},
    {"rom 8x16 recalc -1", [] { vga_load_rom_font_8x16(2, -1); }, 0x1114, 0x0002, 0, 0, {}, 0},
    {"block specifier 5,2", [] { vga_set_block_specifier(5, 2); }, 0x1103, 0x0019, 0, 0, {}, 0},
    {"block specifier 7,7", [] { vga_set_block_specifier(7, 7); }, 0x1103, 0x003F, 0, 0, {}, 0},
    {"block specifier 4,0", [] { vga_set_block_specifier(4, 0); }, 0x1103, 0x0010, 0, 0, {}, 0},
    {"block specifier 0,4", [] { vga_set_block_specifier(0, 4); }, 0x1103, 0x0020, 0, 0, {}, 0},
    {"block specifier takes three bits only", [] { vga_set_block_specifier(0x0F, 0x38); }, 0x1103, 0x0013, 0, 0, {}, 0},
    {"user font recalc 0", [] { vga_load_user_font(3, 4, 2, 0x41, GLYPHS_8X4, 0); }, 0x1100, 0x0403, 0x0002, 0x0041, Bytes(GLYPHS_8X4, GLYPHS_8X4 + 8), 0},
    {"user font recalc 1", [] { vga_load_user_font(3, 4, 2, 0x41, GLYPHS_8X4, 1); }, 0x1110, 0x0403, 0x0002, 0x0041, Bytes(GLYPHS_8X4, GLYPHS_8X4 + 8), 0},
    {"user font recalc 2", [] { vga_load_user_font(3, 4, 1, 0x7F, GLYPHS_8X4, 2); }, 0x1100, 0x0403, 0x0001, 0x007F, Bytes(GLYPHS_8X4, GLYPHS_8X4 + 4), 0},
    {"char height", [] { vga_get_char_height(); }, 0x1130, 0x0000, 0, 0, {}, 0},
    {"font pointer 6", [] { vga_get_font_pointer(6); }, 0x1130, 0x0600, 0, 0, {}, 0},
    {"rom 8x8 pointer", [] { vga_get_rom_font_8x8(); }, 0x1130, 0x0300, 0, 0, {}, 0},
    {"rom 8x14 pointer", [] { vga_get_rom_font_8x14(); }, 0x1130, 0x0200, 0, 0, {}, 0},
    {"rom 8x16 pointer", [] { vga_get_rom_font_8x16(); }, 0x1130, 0x0600, 0, 0, {}, 0},
    {"state information", [] { vga_get_state_info(state_buffer.table); }, 0x1B00, 0x0000, 0, 0, {}, 64},
};

TEST(VgaServicesRequests, EachOperationIsOneRequestWithItsRegisters) {
    expect_one_request_each(
        REQUEST_CASES,
        [] {
            fill_guarded(palette_buffer, 0);
            fill_guarded(dac_buffer, 0);
            fill_guarded(state_buffer, 0);
        },
        [] {
            EXPECT_TRUE(guard_intact(palette_buffer));
            EXPECT_TRUE(guard_intact(dac_buffer));
            EXPECT_TRUE(guard_intact(state_buffer));
        });
}

// Write string takes the page from 40:62h, the text through ES:BP and its
// length in CX.
TEST(VgaServicesRequests, WriteStringUsesTheActivePageAndTheTextLength) {
    fresh_machine();
    sim::set_bda8(0x62, 2);
    sim::machine().trace.clear();
    vga_write_string(0x010A, 5, 0x1E, "Hallo");
    auto q = video_requests();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].in.ax, 0x1301);
    EXPECT_EQ(q[0].in.bx, 0x021E);
    EXPECT_EQ(q[0].in.cx, 5);
    EXPECT_EQ(q[0].in.dx, 0x050A);
    EXPECT_EQ(q[0].in.es, sim::PROGRAM_SEGMENT);
    EXPECT_EQ(q[0].table_read, (Bytes{'H', 'a', 'l', 'l', 'o'}));
}

TEST(VgaServicesRequests, WriteStringOfAnEmptyTextSendsLengthZero) {
    fresh_machine();
    vga_write_string(0, 0, 7, "");
    auto q = video_requests();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].in.cx, 0);
    EXPECT_TRUE(q[0].table_read.empty());
}

// The attribute reader asks for the video state first and reads at the
// cursor of the page that answer names.
TEST(VgaServicesRequests, ReadAttributeAsksForThePageThenReadsOnIt) {
    fresh_machine();
    sim::set_bda8(0x62, 3);
    sim::machine().trace.clear();
    vga_read_attribute();
    auto q = video_requests();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].in.ah, 0x0F);
    EXPECT_EQ(q[1].in.ah, 0x08);
    EXPECT_EQ(q[1].in.bh, 3);
}

// Define char asks for the height at every call, so it follows a font
// change between two calls.
TEST(VgaServicesRequests, DefineCharFollowsTheCurrentHeight) {
    fresh_machine();
    const uint8_t bitmap[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    vga_load_rom_font_8x14(0, 1);
    sim::machine().trace.clear();
    vga_define_char(0x80, bitmap);
    auto q = video_requests();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].in.ax, 0x1130);
    EXPECT_EQ(q[0].in.bh, 0x00);
    EXPECT_EQ(q[1].in.ax, 0x1100);
    EXPECT_EQ(q[1].in.bx, 0x0E00);  // height 14, block 0
    EXPECT_EQ(q[1].in.cx, 1);
    EXPECT_EQ(q[1].in.dx, 0x80);
    EXPECT_EQ(q[1].table_read, Bytes(bitmap, bitmap + 14));

    vga_load_rom_font_8x8(0, 1);
    sim::machine().trace.clear();
    vga_define_char(0x2A, bitmap);
    q = video_requests();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[1].in.bx, 0x0800);
    EXPECT_EQ(q[1].in.dx, 0x2A);
    EXPECT_EQ(q[1].table_read, Bytes(bitmap, bitmap + 8));
    for (int line = 0; line < 8; ++line) EXPECT_EQ(sim::machine().fonts[0][0x2A][line], line + 1);
}

// ------------------------------------------------ readers on the model

TEST(VgaServicesReaders, PaletteRegistersAndBorder) {
    fresh_machine();
    sim::Machine& m = sim::machine();
    const uint8_t values[16] = {0x3F, 1, 0x22, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x10};
    std::memcpy(m.palette, values, 16);
    m.overscan = 0x2C;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(vga_get_palette_register(static_cast<int16_t>(i)), values[i]) << i;
    EXPECT_EQ(vga_get_border(), 0x2C);

    PaletteBuffer buffer;
    fill_guarded(buffer, 0xEE);
    vga_get_all_palette_registers(buffer.table);
    EXPECT_EQ(Bytes(buffer.table, buffer.table + 17),
              (Bytes{0x3F, 1, 0x22, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x10, 0x2C}));
    EXPECT_TRUE(guard_intact(buffer));
}

TEST(VgaServicesReaders, SetPaletteRegisterReachesTheModel) {
    fresh_machine();
    vga_set_palette_register(9, 0x2B);
    EXPECT_EQ(sim::machine().palette[9], 0x2B);
    EXPECT_EQ(vga_get_palette_register(9), 0x2B);
}

// Each component comes back as a whole 16-bit value, red first.
TEST(VgaServicesReaders, DacRegisterComponentsAreWidened) {
    fresh_machine();
    sim::Machine& m = sim::machine();
    m.dac[77][0] = 63;
    m.dac[77][1] = 0;
    m.dac[77][2] = 21;
    int16_t red = -1, green = -1, blue = -1;
    vga_get_dac_register(77, &red, &green, &blue);
    EXPECT_EQ(red, 63);
    EXPECT_EQ(green, 0);
    EXPECT_EQ(blue, 21);
}

TEST(VgaServicesReaders, DacBlockIsRegistersZeroTo254Only) {
    fresh_machine();
    sim::Machine& m = sim::machine();
    for (int i = 0; i < 256; ++i) {
        m.dac[i][0] = static_cast<uint8_t>(i % 64);
        m.dac[i][1] = static_cast<uint8_t>((i / 4) % 64);
        m.dac[i][2] = static_cast<uint8_t>(63 - i % 64);
    }
    DacBuffer buffer;
    fill_guarded(buffer, 0xEE);
    vga_get_dac_block(buffer.table);
    EXPECT_EQ(sim::machine().trace.back().table_written.size(), 765u);
    EXPECT_EQ(Bytes(buffer.table, buffer.table + 6), (Bytes{0, 0, 63, 1, 0, 62}));
    // Register 254: 254 % 64 = 62, 254 / 4 = 63, 63 - 62 = 1.
    EXPECT_EQ(Bytes(buffer.table + 762, buffer.table + 765), (Bytes{62, 63, 1}));
    EXPECT_TRUE(guard_intact(buffer));
}

struct BdaCase {
    uint16_t offset;
    uint16_t value;  // a byte or a word, as the field is
    bool word;
    std::function<uint16_t()> reader;
    uint16_t expected;
};

TEST(VgaServicesReaders, BiosDataAreaFields) {
    const BdaCase cases[] = {
        {0x84, 24, false, [] { return vga_text_rows(); }, 25},
        {0x84, 49, false, [] { return vga_text_rows(); }, 50},
        {0x84, 255, false, [] { return vga_text_rows(); }, 256},
        {0x4A, 80, true, [] { return static_cast<uint16_t>(vga_text_columns()); }, 80},
        {0x4A, 0x0128, true, [] { return static_cast<uint16_t>(vga_text_columns()); }, 0x28},  // the low byte
        {0x63, 0x03B4, true, [] { return vga_crtc_port(); }, 0x03B4},
        {0x63, 0x03D4, true, [] { return vga_crtc_port(); }, 0x03D4},
    };
    for (const BdaCase& c : cases) {
        SCOPED_TRACE(c.offset);
        SCOPED_TRACE(c.value);
        fresh_machine();
        if (c.word) sim::set_bda16(c.offset, c.value);
        else sim::set_bda8(c.offset, static_cast<uint8_t>(c.value));
        EXPECT_EQ(c.reader(), c.expected);
        EXPECT_TRUE(sim::machine().trace.empty());  // read from memory, no request
    }
}

TEST(VgaServicesReaders, ReadAttributeAtTheCursor) {
    fresh_machine();
    sim::set_cursor(12, 7);
    pc_poke8(0xB800, (7 * 80 + 12) * 2, 'x');
    pc_poke8(0xB800, (7 * 80 + 12) * 2 + 1, 0xCE);
    EXPECT_EQ(vga_read_attribute(), 0xCE);
}

// ------------------------------------------- write string on the model

TEST(VgaServicesText, WriteStringPutsTextAndMovesTheCursor) {
    fresh_machine();
    vga_write_string(20, 3, 0x1E, "Farbe");
    EXPECT_EQ(sim::screen_line(3), std::string(20, ' ') + "Farbe");
    for (int column = 20; column < 25; ++column) EXPECT_EQ(sim::screen_attribute(column, 3), 0x1E) << column;
    EXPECT_EQ(sim::screen_attribute(25, 3), 0x07);
    EXPECT_EQ(sim::cursor_column(), 25);
    EXPECT_EQ(sim::cursor_row(), 3);
}

TEST(VgaServicesText, WriteStringWrapsAtTheLineEnd) {
    fresh_machine();
    vga_write_string(78, 10, 0x4F, "abc");
    EXPECT_EQ(sim::screen_char(78, 10), 'a');
    EXPECT_EQ(sim::screen_char(79, 10), 'b');
    EXPECT_EQ(sim::screen_char(0, 11), 'c');
    EXPECT_EQ(sim::screen_attribute(0, 11), 0x4F);
    EXPECT_EQ(sim::cursor_column(), 1);
    EXPECT_EQ(sim::cursor_row(), 11);
}

// On another active page the text goes to that page's memory (80x25 pages
// are 1000h bytes apart) and that page's cursor moves; page 0 stays.
TEST(VgaServicesText, WriteStringOnTheActivePage) {
    fresh_machine();
    sim::set_bda8(0x62, 1);
    vga_write_string(0, 0, 0x70, "P1");
    EXPECT_EQ(pc_peek8(0xB800, 0x1000), 'P');
    EXPECT_EQ(pc_peek8(0xB800, 0x1001), 0x70);
    EXPECT_EQ(pc_peek8(0xB800, 0x1002), '1');
    EXPECT_EQ(sim::screen_char(0, 0), ' ');
    EXPECT_EQ(sim::bda8(0x52), 2);  // page 1 cursor column
    EXPECT_EQ(sim::bda8(0x53), 0);
    EXPECT_EQ(sim::cursor_column(), 0);
}

// The model's other write modes, as raw requests: mode 0 leaves the cursor,
// mode 3 takes character/attribute pairs, CR and LF move instead of
// writing, and writing past the last row scrolls the page.
TEST(VgaServicesText, ModelWriteStringModes) {
    struct Case {
        const char* name;
        uint8_t mode;
        std::string bytes;
        uint16_t count;  // CX: characters (pairs count as one)
        uint8_t row, column;
        std::string line_at_row;    // expected text of `expect_row`
        int expect_row;
        uint8_t attribute_at_0;     // attribute of (column, expect_row)
        int cursor_column, cursor_row;
    };
    const Case cases[] = {
        {"mode 0 keeps the cursor", 0, "ab", 2, 4, 2, "  ab", 4, 0x2F, 0, 0},
        {"mode 3 pairs", 3, std::string("x\x41y\x42", 4), 2, 6, 0, "xy", 6, 0x41, 2, 6},
        {"CR LF move", 1, "ab\r\ncd", 6, 8, 5, "cd", 9, 0x2F, 2, 9},
        {"last row scrolls", 1, "top\nlow", 7, 24, 0, "top", 23, 0x2F, 6, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_machine();
        Regs r = pc_regs();
        r.ah = 0x13;
        r.al = c.mode;
        r.bl = 0x2F;
        r.cx = c.count;
        r.dh = c.row;
        r.dl = c.column;
        FarAddress a = pc_near_address(c.bytes.data());
        r.es = a.segment;
        r.bp = a.offset;
        pc_interrupt(0x10, r);
        EXPECT_EQ(sim::screen_line(c.expect_row), c.line_at_row);
        int first = static_cast<int>(c.line_at_row.find_first_not_of(' '));
        EXPECT_EQ(sim::screen_attribute(first, c.expect_row), c.attribute_at_0);
        EXPECT_EQ(sim::cursor_column(), c.cursor_column);
        EXPECT_EQ(sim::cursor_row(), c.cursor_row);
    }
}

// ------------------------------------------------ state information

TEST(VgaServicesState, StateTableOfTextMode3) {
    fresh_machine();
    sim::set_cursor(5, 9);
    StateBuffer buffer;
    fill_guarded(buffer, 0xEE);
    vga_get_state_info(buffer.table);
    const uint8_t* t = buffer.table;
    EXPECT_EQ(sim::machine().trace.back().out.al, 0x1B);
    EXPECT_EQ(t[0x04], 3);                    // mode
    EXPECT_EQ(t[0x05] | t[0x06] << 8, 80);    // columns
    EXPECT_EQ(t[0x07] | t[0x08] << 8, 4096);  // page length
    EXPECT_EQ(t[0x0B], 5);                    // page 0 cursor column
    EXPECT_EQ(t[0x0C], 9);                    // and row
    EXPECT_EQ(t[0x1D], 0);                    // active page
    EXPECT_EQ(t[0x1E] | t[0x1F] << 8, 0x3D4);
    EXPECT_EQ(t[0x22], 25);                   // rows
    EXPECT_EQ(t[0x23] | t[0x24] << 8, 16);    // character height
    EXPECT_EQ(t[0x25], 0x08);                 // VGA with colour display
    EXPECT_EQ(t[0x27] | t[0x28] << 8, 16);    // colours
    EXPECT_EQ(t[0x2A], 2);                    // 400 scan lines
    EXPECT_EQ(t[0x2D] & 0x20, 0x20);          // blinking
    EXPECT_EQ(t[0x2D] & 0x08, 0x00);          // default palette loading on
    // The first four bytes point at a static table that names mode 3.
    uint16_t offset = static_cast<uint16_t>(t[0] | t[1] << 8);
    uint16_t segment = static_cast<uint16_t>(t[2] | t[3] << 8);
    EXPECT_NE(segment, 0);
    EXPECT_EQ(pc_peek8(segment, offset) & 0x08, 0x08);
    EXPECT_TRUE(guard_intact(buffer));
}

TEST(VgaServicesState, StateTableFollowsSwitchesAndBlocks) {
    fresh_machine();
    vga_set_blink(false);
    vga_default_palette_loading(false);
    vga_set_block_specifier(5, 2);
    vga_load_rom_font_8x14(0, 1);
    StateBuffer buffer;
    fill_guarded(buffer, 0xEE);
    vga_get_state_info(buffer.table);
    EXPECT_EQ(buffer.table[0x2D] & 0x20, 0x00);
    EXPECT_EQ(buffer.table[0x2D] & 0x08, 0x08);
    EXPECT_EQ(buffer.table[0x2B], 5);   // block for attribute bit 3 clear
    EXPECT_EQ(buffer.table[0x2C], 2);   // and for it set
    EXPECT_EQ(buffer.table[0x23], 14);
}

TEST(VgaServicesState, OlderAdaptersDoNotKnowTheRequest) {
    sim::Config c;
    c.adapter = sim::Adapter::EGA;
    sim::reset(c);
    StateBuffer buffer;
    fill_guarded(buffer, 0xEE);
    vga_get_state_info(buffer.table);
    EXPECT_EQ(sim::machine().trace.back().out.al, 0x00);
    for (uint8_t b : buffer.table) EXPECT_EQ(b, 0xEE);
}

// ---------------------------------------------------------- ROM fonts

Bytes far_bytes(FarAddress a, size_t length) {
    Bytes b;
    for (size_t i = 0; i < length; ++i) b.push_back(pc_peek8(a.segment, static_cast<uint16_t>(a.offset + i)));
    return b;
}

Bytes block_glyphs(int block, int height) {
    Bytes b;
    for (int code = 0; code < 256; ++code)
        for (int line = 0; line < height; ++line) b.push_back(sim::machine().fonts[block][code][line]);
    return b;
}

struct RomFontCase {
    const char* name;
    void (*load)(int16_t, int16_t);
    FarAddress (*pointer)();
    int height;
};

const RomFontCase ROM_FONT_CASES[] = {
    {"8x8", vga_load_rom_font_8x8, vga_get_rom_font_8x8, 8},
    {"8x14", vga_load_rom_font_8x14, vga_get_rom_font_8x14, 14},
    {"8x16", vga_load_rom_font_8x16, vga_get_rom_font_8x16, 16},
};

// A loaded block holds the table the font information points at; only
// with recalc does the character height change.
TEST(VgaServicesFonts, RomFontLoadsTheTableThePointerNames) {
    for (const RomFontCase& c : ROM_FONT_CASES) {
        for (int16_t recalc : {0, 1}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(recalc);
            fresh_machine();
            sim::set_bda16(sim::BDA_CHAR_HEIGHT, 12);
            c.load(3, recalc);
            Bytes rom = far_bytes(c.pointer(), static_cast<size_t>(256 * c.height));
            EXPECT_EQ(block_glyphs(3, c.height), rom);
            EXPECT_EQ(block_glyphs(2, c.height), Bytes(static_cast<size_t>(256 * c.height), 0));
            EXPECT_EQ(vga_get_char_height(), recalc ? c.height : 12);
        }
    }
}

// The rows follow a recalculating load (400 text lines); a load without
// recalc keeps height and rows. The same sequence runs in DOSBox.
TEST(VgaServicesFonts, RecalcSetsHeightAndRows) {
    struct Step {
        void (*load)(int16_t, int16_t);
        int16_t recalc;
        uint16_t height, rows;
    };
    const Step steps[] = {
        {vga_load_rom_font_8x14, 1, 14, 28},
        {vga_load_rom_font_8x8, 0, 14, 28},
        {vga_load_rom_font_8x8, 2, 8, 50},
        {vga_load_rom_font_8x16, 1, 16, 25},
    };
    fresh_machine();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.height);
        s.load(0, s.recalc);
        EXPECT_EQ(vga_get_char_height(), s.height);
        EXPECT_EQ(vga_text_rows(), s.rows);
    }
}

// A mode set puts back the mode's font: height 16, 25 rows, the ROM 8x16
// glyphs in block 0 and block specifier 0, whatever was loaded before.
TEST(VgaServicesFonts, ModeSetPutsBackTheModeFont) {
    fresh_machine();
    FarAddress rom16 = vga_get_rom_font_8x16();
    std::vector<uint8_t> rom_a = far_bytes(FarAddress{rom16.segment, static_cast<uint16_t>(rom16.offset + 'A' * 16)}, 16);
    vga_load_rom_font_8x8(0, 1);
    vga_set_block_specifier(1, 2);
    ASSERT_EQ(vga_get_char_height(), 8);
    sim::set_video_mode(0x03);
    EXPECT_EQ(vga_get_char_height(), 16);
    EXPECT_EQ(vga_text_rows(), 25);
    EXPECT_EQ(sim::machine().block_specifier, 0);
    constexpr unsigned LETTER_A = 'A';
    EXPECT_EQ(std::vector<uint8_t>(sim::machine().fonts[0][LETTER_A], sim::machine().fonts[0][LETTER_A] + 16), rom_a);
}

// The three ROM tables are different fonts, and the 8x8 top half pointer
// (selector 4) continues the 8x8 table at code 128.
TEST(VgaServicesFonts, RomTablesAreDistinct) {
    fresh_machine();
    FarAddress f8 = vga_get_rom_font_8x8();
    FarAddress f14 = vga_get_rom_font_8x14();
    FarAddress f16 = vga_get_rom_font_8x16();
    EXPECT_NE(far_bytes(f8, 8), far_bytes(f14, 8));
    EXPECT_NE(far_bytes(f14, 14), far_bytes(f16, 14));
    FarAddress top = vga_get_font_pointer(4);
    EXPECT_EQ(top.segment, f8.segment);
    EXPECT_EQ(top.offset, f8.offset + 128 * 8);
}

TEST(VgaServicesFonts, UserFontFillsOnlyTheGivenCodes) {
    fresh_machine();
    sim::Machine& m = sim::machine();
    std::memset(m.fonts, 0x5A, sizeof m.fonts);
    vga_load_user_font(2, 4, 2, 0x41, GLYPHS_8X4, 0);
    EXPECT_EQ(Bytes(m.fonts[2][0x41], m.fonts[2][0x41] + 4), (Bytes{0x81, 0x42, 0x24, 0x18}));
    EXPECT_EQ(Bytes(m.fonts[2][0x42], m.fonts[2][0x42] + 4), (Bytes{0xFF, 0x00, 0xFF, 0x00}));
    EXPECT_EQ(m.fonts[2][0x41][4], 0x5A);  // lines below the height stay
    EXPECT_EQ(m.fonts[2][0x40][0], 0x5A);
    EXPECT_EQ(m.fonts[2][0x43][0], 0x5A);
    EXPECT_EQ(m.fonts[1][0x41][0], 0x5A);
    EXPECT_EQ(sim::bda16(sim::BDA_CHAR_HEIGHT), 16);
}

// ------------------------------------------------------- font file

Bytes host_file(const std::string& name) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr uint8_t FORMER_GLYPH = 0x5A;
constexpr uint8_t CALLER_FILL = 0xC3;

struct FontFileCase {
    const char* file;
    int16_t expected_return;
    size_t file_bytes_used;  // buffer bytes that come from the file
};

const FontFileCase FONT_FILE_CASES[] = {
    {"font_empty.fnt", 0, 0},
    {"font_short.fnt", 1000, 1000},
    {"font_full.fnt", 4088, 4088},
    {"font_long.fnt", 5000, 5000},
};

// Also where DOS hands the file out in short reads (7 or 1000 bytes a
// call) before its end: the loader reads on until the end or the buffer is full.
TEST(VgaServicesFontFile, LoadsGlyphsFromFileAndBuffer) {
    for (uint16_t chunk : {0, 7, 1000})
    for (const FontFileCase& c : FONT_FILE_CASES) {
        SCOPED_TRACE(std::string(c.file) + " in reads of " + std::to_string(chunk));
        sim::Config config;
        config.directory = TEST_DATA_DIR;
        config.file_read_chunk = chunk;
        sim::reset(config);
        sim::Machine& m = sim::machine();
        std::memset(m.fonts, FORMER_GLYPH, sizeof m.fonts);
        FontBuffer buffer;
        fill_guarded(buffer, CALLER_FILL);

        EXPECT_EQ(vga_load_font_file(5, c.file, buffer.bytes), c.expected_return);
        EXPECT_TRUE(guard_intact(buffer));

        Bytes file = host_file(c.file);
        ASSERT_GE(file.size(), c.file_bytes_used);
        for (size_t i = 0; i < 5000; ++i) {
            uint8_t expected = i < c.file_bytes_used ? file[i] : CALLER_FILL;
            ASSERT_EQ(buffer.bytes[i], expected) << i;
        }
        for (int code = 0; code < 255; ++code)
            for (int line = 0; line < 16; ++line)
                ASSERT_EQ(m.fonts[5][code][line], buffer.bytes[8 + code * 16 + line]) << code << " " << line;
        for (int line = 0; line < 16; ++line) EXPECT_EQ(m.fonts[5][255][line], FORMER_GLYPH);
        EXPECT_EQ(m.fonts[4][0][0], FORMER_GLYPH);
        EXPECT_EQ(sim::bda16(sim::BDA_CHAR_HEIGHT), 16);

        auto q = video_requests();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].in.ax, 0x1100);
        EXPECT_EQ(q[0].in.bx, 0x1005);
        EXPECT_EQ(q[0].in.cx, 255);
        EXPECT_EQ(q[0].in.dx, 0);
        EXPECT_EQ(q[0].table_read.size(), 4080u);
        // The file was closed again.
        EXPECT_TRUE(m.files.empty());
    }
}

// Known bytes of the fixtures: the glyphs start after the 8-byte header.
TEST(VgaServicesFontFile, GlyphBytesOfTheFixtures) {
    sim::Config config;
    config.directory = TEST_DATA_DIR;
    sim::reset(config);
    FontBuffer buffer;
    fill_guarded(buffer, CALLER_FILL);
    ASSERT_EQ(vga_load_font_file(0, "font_full.fnt", buffer.bytes), 4088);
    sim::Machine& m = sim::machine();
    EXPECT_EQ(m.fonts[0][0][0], 0x33);
    EXPECT_EQ(m.fonts[0][0][1], 0x58);
    EXPECT_EQ(m.fonts[0][254][15], 0xBE);

    fill_guarded(buffer, CALLER_FILL);
    ASSERT_EQ(vga_load_font_file(0, "font_short.fnt", buffer.bytes), 1000);
    EXPECT_EQ(m.fonts[0][61][15], 0x6E);         // the file's byte 999
    EXPECT_EQ(m.fonts[0][62][0], CALLER_FILL);  // past its end
}

TEST(VgaServicesFontFile, MissingFileChangesNothing) {
    sim::Config config;
    config.directory = TEST_DATA_DIR;
    sim::reset(config);
    sim::Machine& m = sim::machine();
    std::memset(m.fonts, FORMER_GLYPH, sizeof m.fonts);
    m.trace.clear();
    FontBuffer buffer;
    fill_guarded(buffer, CALLER_FILL);
    EXPECT_EQ(vga_load_font_file(0, "nofont.fnt", buffer.bytes), -1);
    EXPECT_TRUE(video_requests().empty());
    for (int block = 0; block < 8; ++block)
        for (int code = 0; code < 256; ++code)
            for (int line = 0; line < 32; ++line) ASSERT_EQ(m.fonts[block][code][line], FORMER_GLYPH);
    for (uint8_t b : buffer.bytes) ASSERT_EQ(b, CALLER_FILL);
}

}  // namespace
