// The state dump on the host: planes <-> framebuffer, the model's dump, and
// the picture renderer's colours, glyphs and cell layout.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/sim.h"
#include "host/common/sim_state.h"
#include "state/state_dump.h"
#include "host/common/cp437.h"
#include "host/common/state_render.h"

namespace {

std::vector<uint8_t> text_dump(int columns, int rows) {
    std::vector<uint8_t> dump(STATE_BASE_SIZE, 0);
    std::copy(STATE_MAGIC, STATE_MAGIC + 8, dump.begin());
    dump[STATE_MODE_OFFSET] = 3;
    dump[STATE_COLUMNS_OFFSET] = static_cast<uint8_t>(columns);
    dump[STATE_ROWS_OFFSET] = static_cast<uint8_t>(rows);
    return dump;
}

void set_cell(std::vector<uint8_t>& dump, int column, int row, uint8_t c, uint8_t attribute) {
    const size_t at = STATE_SCREEN_OFFSET + static_cast<size_t>(row * dump[STATE_COLUMNS_OFFSET] + column) * 2;
    dump[at] = c;
    dump[at + 1] = attribute;
}

void set_colour(std::vector<uint8_t>& dump, int colour, uint8_t dac_register, uint8_t r, uint8_t g, uint8_t b) {
    dump[STATE_PALETTE_OFFSET + colour] = dac_register;
    dump[STATE_DAC_OFFSET + dac_register * 3 + 0] = r;
    dump[STATE_DAC_OFFSET + dac_register * 3 + 1] = g;
    dump[STATE_DAC_OFFSET + dac_register * 3 + 2] = b;
}

std::vector<uint8_t> rgb_at(const state::Image& image, int x, int y) {
    const uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

using Rgb = std::vector<uint8_t>;

}  // namespace

TEST(StatePlanes, PixelsLandOnTheirPlaneBits) {
    std::vector<uint8_t> framebuffer(640 * 480, 0);
    framebuffer[0] = 5;              // planes 0 and 2, byte 0, bit 7
    framebuffer[640 + 9] = 8;        // plane 3, byte 81, bit 6
    framebuffer[479 * 640 + 639] = 15;  // every plane, last byte, bit 0
    std::vector<uint8_t> storage(4 * 38400, 0xAA);
    uint8_t* planes[4] = {&storage[0], &storage[38400], &storage[2 * 38400], &storage[3 * 38400]};
    framebuffer_to_planes(framebuffer.data(), planes);

    EXPECT_EQ(planes[0][0], 0x80);
    EXPECT_EQ(planes[1][0], 0x00);
    EXPECT_EQ(planes[2][0], 0x80);
    EXPECT_EQ(planes[3][81], 0x40);
    EXPECT_EQ(planes[2][81], 0x00);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(planes[p][38399], 0x01) << "plane " << p;
    EXPECT_EQ(planes[1][100], 0x00);  // the 0xAA filling is gone
}

TEST(StatePlanes, RoundTripKeepsEveryColourAndColumn) {
    std::vector<uint8_t> framebuffer(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) framebuffer[y * 640 + x] = static_cast<uint8_t>((x * 7 + y * 3) % 16);
    std::vector<uint8_t> storage(4 * 38400);
    uint8_t* planes[4] = {&storage[0], &storage[38400], &storage[2 * 38400], &storage[3 * 38400]};
    framebuffer_to_planes(framebuffer.data(), planes);
    const uint8_t* read[4] = {planes[0], planes[1], planes[2], planes[3]};
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) wrong += planar_pixel(read, x, y) != framebuffer[y * 640 + x];
    EXPECT_EQ(wrong, 0);
}

TEST(StateRender, DacComponentsScaleToEightBits) {
    EXPECT_EQ(colour_bits::to_8bit(0), 0);
    EXPECT_EQ(colour_bits::to_8bit(21), 85);
    EXPECT_EQ(colour_bits::to_8bit(42), 170);
    EXPECT_EQ(colour_bits::to_8bit(63), 255);
    EXPECT_EQ(colour_bits::to_8bit(0x40 | 63), 255);  // only six bits count
}

TEST(StateRender, TextCellsGoThroughPaletteAndDac) {
    std::vector<uint8_t> dump = text_dump(2, 1);
    dump[STATE_FLAGS_OFFSET] = STATE_FLAG_FONT;
    // Glyph 'A': row 0 all dots, other rows only the rightmost dot.
    dump[STATE_FONT_OFFSET + 'A' * 16] = 0xFF;
    for (int row = 1; row < 16; ++row) dump[STATE_FONT_OFFSET + 'A' * 16 + row] = 0x01;
    for (int row = 0; row < 16; ++row) dump[STATE_FONT_OFFSET + 0xC4 * 16 + row] = 0x01;
    set_colour(dump, 1, 0x3A, 63, 0, 21);
    set_colour(dump, 2, 0x05, 0, 42, 0);
    set_colour(dump, 10, 0x10, 21, 21, 63);
    set_cell(dump, 0, 0, 'A', 0x21);   // colour 1 on 2
    set_cell(dump, 1, 0, 0xC4, 0xA1);  // colour 1 on 10, or on 2 with blinking
    dump[STATE_PALETTE_OFFSET + STATE_OVERSCAN_INDEX] = 0x05;

    state::RenderOptions options;
    options.border = 3;
    state::Image image = state::render(dump, options);
    ASSERT_EQ(image.width, 2 * 9 + 6);  // 9-dot cells
    ASSERT_EQ(image.height, 16 + 6);
    EXPECT_EQ(rgb_at(image, 0, 0), (Rgb{0, 170, 0}));  // border: overscan -> DAC 5
    EXPECT_EQ(rgb_at(image, 3, 3), (Rgb{255, 0, 85}));  // 'A' row 0
    EXPECT_EQ(rgb_at(image, 3, 4), (Rgb{0, 170, 0}));   // background
    EXPECT_EQ(rgb_at(image, 3 + 7, 4), (Rgb{255, 0, 85}));
    EXPECT_EQ(rgb_at(image, 3 + 8, 4), (Rgb{0, 170, 0}));  // no ninth dot for letters
    EXPECT_EQ(rgb_at(image, 3 + 9 + 8, 4), (Rgb{255, 0, 85}));  // line graphics carry it
    EXPECT_EQ(rgb_at(image, 3 + 9, 4), (Rgb{85, 85, 255}));  // bright background

    dump[STATE_BDA_OFFSET + 0x65] = 0x20;  // blink on: bit 7 is no background bit
    image = state::render(dump, options);
    EXPECT_EQ(rgb_at(image, 3 + 9, 4), (Rgb{0, 170, 0}));

    dump[STATE_SEQUENCER_CLOCKING_OFFSET] = 0x21;  // 8-dot cells, screen off
    image = state::render(dump, options);
    EXPECT_EQ(image.width, 2 * 8 + 6);
    EXPECT_EQ(rgb_at(image, 3, 3), (Rgb{0, 0, 0}));
    EXPECT_EQ(rgb_at(image, 0, 0), (Rgb{0, 170, 0}));  // the border stays
}

TEST(StateRender, ModelDumpOfMode12hShowsTheFramebuffer) {
    sim::reset();
    sim::Machine& m = sim::machine();
    sim::set_bda8(BDA_VIDEO_MODE, 0x12);
    m.palette[3] = 0x07;
    m.dac[7][0] = 63;
    m.dac[7][1] = 42;
    m.dac[7][2] = 0;
    m.palette[0] = 0;
    m.dac[0][0] = m.dac[0][1] = m.dac[0][2] = 0;
    m.framebuffer.assign(640 * 480, 0);
    m.framebuffer[10 * 640 + 17] = 3;

    std::vector<uint8_t> dump = state::dump_machine(m);
    ASSERT_EQ(dump.size(), size_t{166768});
    EXPECT_EQ(dump[STATE_FLAGS_OFFSET], STATE_FLAG_PLANES | STATE_FLAG_FONT);  // planes, and the ROM font
    EXPECT_EQ(dump[STATE_SEQUENCER_CLOCKING_OFFSET], 0x01);
    state::Image image = state::render(dump);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    EXPECT_EQ(rgb_at(image, 17, 10), (Rgb{255, 170, 0}));
    EXPECT_EQ(rgb_at(image, 16, 10), (Rgb{0, 0, 0}));

    m.refresh_on = false;
    EXPECT_EQ(state::dump_machine(m)[STATE_SEQUENCER_CLOCKING_OFFSET], 0x21);
}

TEST(StateRender, RefusesBrokenDumps) {
    std::vector<uint8_t> dump = text_dump(80, 25);
    EXPECT_THROW(state::check_dump(std::vector<uint8_t>(dump.begin(), dump.end() - 1)), std::runtime_error);
    std::vector<uint8_t> wrong_magic = dump;
    wrong_magic[7] = '2';
    EXPECT_THROW(state::check_dump(wrong_magic), std::runtime_error);
    std::vector<uint8_t> no_planes = dump;
    no_planes[STATE_FLAGS_OFFSET] = STATE_FLAG_PLANES;
    EXPECT_THROW(state::check_dump(no_planes), std::runtime_error);
    std::vector<uint8_t> too_many_rows = dump;
    too_many_rows[STATE_ROWS_OFFSET] = 51;
    EXPECT_THROW(state::render(too_many_rows), std::runtime_error);
    std::vector<uint8_t> mode_13h = dump;
    mode_13h[STATE_MODE_OFFSET] = 0x13;
    EXPECT_THROW(state::render(mode_13h), std::runtime_error);
}

TEST(StateText, Cp437RowsBecomeUtf8WithBlankTailsCut) {
    std::vector<uint8_t> dump = text_dump(4, 3);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) set_cell(dump, column, row, ' ', 0x07);
    set_cell(dump, 0, 0, 0xDD, 0x07);
    set_cell(dump, 1, 0, 'o', 0x07);
    set_cell(dump, 2, 0, 0x94, 0x07);
    set_cell(dump, 0, 1, 0xE1, 0x07);
    std::vector<std::string> lines = state::text_lines(dump);
    ASSERT_EQ(lines.size(), size_t{2});  // the empty last row is dropped
    EXPECT_EQ(lines[0], "\u258Co\u00F6");
    EXPECT_EQ(lines[1], "\u00DF");
}

namespace {

// The ninth dot: line-drawing characters C0h..DFh carry the eighth into it,
// E0h and on do not. Without a font every cell but the blank codes (00h,
// 20h, FFh) shows a hollow box. Mode 7 is a text mode too.
TEST(StateRender, NinthDotRangeBlankBoxesAndMonochromeText) {
    std::vector<uint8_t> dump = text_dump(2, 1);
    dump[STATE_FLAGS_OFFSET] = STATE_FLAG_FONT;
    for (int row = 0; row < 16; ++row) {
        dump[STATE_FONT_OFFSET + 0xDF * 16 + row] = 0x01;
        dump[STATE_FONT_OFFSET + 0xE0 * 16 + row] = 0x01;
    }
    set_colour(dump, 1, 0x3A, 63, 0, 21);
    set_colour(dump, 2, 0x05, 0, 42, 0);
    set_cell(dump, 0, 0, 0xDF, 0x21);
    set_cell(dump, 1, 0, 0xE0, 0x21);
    state::Image image = state::render(dump);
    EXPECT_EQ(rgb_at(image, 8, 4), (Rgb{255, 0, 85})) << "DFh carries its eighth dot";
    EXPECT_EQ(rgb_at(image, 9 + 8, 4), (Rgb{0, 170, 0})) << "E0h does not";

    dump[STATE_FLAGS_OFFSET] = 0;  // no font: boxes
    set_cell(dump, 0, 0, 'A', 0x21);
    set_cell(dump, 1, 0, 0xFF, 0x21);
    image = state::render(dump);
    EXPECT_EQ(rgb_at(image, 1, 2), (Rgb{255, 0, 85})) << "the box's top line";
    for (int y = 0; y < 16; ++y) EXPECT_EQ(rgb_at(image, 9 + 1, y), (Rgb{0, 170, 0})) << "FFh is blank, line " << y;

    dump[STATE_MODE_OFFSET] = 7;
    EXPECT_NO_THROW(image = state::render(dump));
    EXPECT_EQ(image.width, 2 * 9);
}

// UTF-8 to code page 437: a two-byte character at the very end, and a
// character the code page lacks becomes '?'.
TEST(StateText, Utf8ToCodePage437) {
    EXPECT_EQ(cp437::from_utf8("Z\xC3\xA4"), "Z\x84");           // ä last
    EXPECT_EQ(cp437::from_utf8("\xE2\x95\x90x"), "\xCDx");        // ═
    EXPECT_EQ(cp437::from_utf8("a\xE2\x82\xAC" "b"), "a?b");      // € is not in it
}

}  // namespace
