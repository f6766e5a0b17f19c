// The PSF reader and its code page 437 table on small fonts built here, and
// the model's ROM 8x16 font that the build made from Debian's console fonts.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "platform/pc.h"
#include "platform/sim/rom_font.h"
#include "platform/sim/sim.h"
#include "tests/palette/psf_fixtures.h"
#include "tests/palette/test_support.h"
#include "host/font/psf.h"

namespace {

using test::Bytes;

using test::glyph_lines;
using test::psf1;
using test::psf1_plain;
using test::psf2;

Bytes table_glyph(const psf::Cp437Table& t, int code, int height) {
    return Bytes(t.glyphs.begin() + code * height, t.glyphs.begin() + (code + 1) * height);
}

// The box for a missing glyph, 16 lines: a hollow rectangle on lines 2..13.
const Bytes BOX_16 = {0x00, 0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x42,
                      0x42, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00, 0x00};

}  // namespace

TEST(PsfFont, Psf1MapsThroughItsUnicodeTable) {
    std::vector<std::vector<uint16_t>> table(256);
    table[3] = {0x0041, 0x0391};          // 'A', and Greek Alpha (no code page 437 code)
    table[7] = {0xFFFE, 0x0042, 0x0301};  // only a sequence: B with an accent, not 'B'
    table[9] = {0x2550};                  // the double line
    table[10] = {0x25B6};                 // the other right-pointing triangle
    const psf::Font font = psf::parse(psf1(16, table));
    EXPECT_EQ(font.count, 256);
    EXPECT_EQ(font.height, 16);
    const psf::Cp437Table t = psf::cp437_table({font}, 16);
    EXPECT_EQ(table_glyph(t, 'A', 16), glyph_lines(3, 16));
    EXPECT_EQ(table_glyph(t, 0xCD, 16), glyph_lines(9, 16));
    EXPECT_EQ(table_glyph(t, 0x10, 16), glyph_lines(10, 16));  // code 10h through its alternate
    EXPECT_EQ(table_glyph(t, 'B', 16), BOX_16);                // a code missing from the font
    EXPECT_EQ(table_glyph(t, 0xC4, 16), BOX_16);
    EXPECT_EQ(table_glyph(t, 0x00, 16), BOX_16);  // nor does this font have the space
    EXPECT_EQ(t.missing.size(), 256u - 3u);
}

TEST(PsfFont, Psf2ReadsUtf8AndSkipsSequences) {
    const Bytes table = {0xC3, 0xA4, 0xFF,                    // glyph 0: ä
                         0xFE, 'o', 0xCC, 0x88, 0xFF,         // glyph 1: a sequence only
                         0xE2, 0x94, 0x80, 0x20, 0xFF,        // glyph 2: ─ and the space
                         0xFF};                               // glyph 3: nothing
    const psf::Font font = psf::parse(psf2(table));
    EXPECT_EQ(font.width, 8);
    EXPECT_EQ(font.count, 4);
    const psf::Cp437Table t = psf::cp437_table({font}, 8);
    EXPECT_EQ(table_glyph(t, 0x84, 8), glyph_lines(0, 8));  // ä is 84h
    EXPECT_EQ(table_glyph(t, 0xC4, 8), glyph_lines(2, 8));
    EXPECT_EQ(table_glyph(t, 0x20, 8), glyph_lines(2, 8));
    EXPECT_EQ(table_glyph(t, 0x94, 8), (Bytes{0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00}));  // ö: the box
}

// A glyph that one font gives to two characters (double line drawn single)
// stands in only where no font has a glyph of its own.
TEST(PsfFont, SharedGlyphsLoseToAGlyphOfItsOwn) {
    std::vector<std::vector<uint16_t>> sharing(256);
    sharing[1] = {0x2500, 0x2550};  // ─ and ═ on one glyph
    std::vector<std::vector<uint16_t>> own(256);
    own[2] = {0x2550};
    const psf::Font a = psf::parse(psf1(16, sharing));
    const psf::Font b = psf::parse(psf1(16, own));
    for (const auto& fonts : {std::vector<psf::Font>{a, b}, std::vector<psf::Font>{b, a}}) {
        const psf::Cp437Table t = psf::cp437_table(fonts, 16);
        EXPECT_EQ(table_glyph(t, 0xCD, 16), glyph_lines(2, 16));
        EXPECT_EQ(table_glyph(t, 0xC4, 16), glyph_lines(1, 16));  // the stand-in, as nothing is better
    }
}

TEST(PsfFont, BrokenFilesAreRefused) {
    std::vector<std::vector<uint16_t>> table(256);
    const Bytes good = psf1(16, table);
    EXPECT_THROW(psf::parse(Bytes{'P', 'K', 3, 4}), std::runtime_error);
    EXPECT_THROW(psf::parse(Bytes(good.begin(), good.begin() + 1000)), std::runtime_error);  // glyphs cut
    EXPECT_THROW(psf::parse(Bytes(good.begin(), good.end() - 1)), std::runtime_error);       // table cut
    EXPECT_THROW(psf::parse(psf2(Bytes(4, 0xFF), {.glyph_size = 9})), std::runtime_error);  // 9 bytes for 8x8 glyphs
    EXPECT_THROW(psf::cp437_table({psf::parse(good)}, 14), std::runtime_error);  // wrong height
}

// PSF1 mode bit 02h or 04h (sequences, which imply the table) each
// announce the Unicode table; without either the glyphs have no characters.
TEST(PsfFont, Psf1EitherModeBitAnnouncesTheTable) {
    std::vector<std::vector<uint16_t>> table(256);
    table[65] = {'A'};
    for (const uint8_t mode : {uint8_t{0x02}, uint8_t{0x04}, uint8_t{0x06}}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const psf::Font font = psf::parse(psf1(16, table, mode));
        ASSERT_EQ(font.glyph_of.count('A'), 1u);
        EXPECT_EQ(font.glyph_of.at('A'), 65);
    }
    const Bytes no_table = psf1(16, table, 0x00);
    EXPECT_TRUE(psf::parse(Bytes(no_table.begin(), no_table.begin() + 4 + 256 * 16)).glyph_of.empty());
}

// PSF2's header size says where the glyphs begin: at least the 32 bytes of
// the header itself, more when a header grows.
TEST(PsfFont, Psf2HeaderSize) {
    const Bytes table = {'A', 0xFF, 'B', 0xFF, 'C', 0xFF, 'D', 0xFF};
    const psf::Font longer = psf::parse(psf2(table, {.header = 40}));
    EXPECT_EQ(Bytes(longer.glyph(0), longer.glyph(0) + 8), glyph_lines(0, 8));
    EXPECT_EQ(longer.glyph_of.at('D'), 3);
    EXPECT_EQ(longer.glyph_of.size(), 4u);  // the table read where it starts, not from glyph bytes
    for (const uint32_t size : {0u, 16u, 31u}) {
        SCOPED_TRACE(size);
        Bytes short_header = psf2(table);
        short_header[8] = static_cast<uint8_t>(size);
        try {
            psf::parse(short_header);
            ADD_FAILURE() << "a header of " << size << " bytes was taken";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "the PSF2 header size is too small");
        }
    }
}

// A character mapped to two glyphs takes the first (the one at its code
// page position in the fonts Debian ships; later ones are fallbacks).
TEST(PsfFont, TheFirstGlyphOfACharacterWins) {
    std::vector<std::vector<uint16_t>> table(256);
    table[7] = {'A'};
    table[3] = {'B'};
    table[9] = {'A', 'B'};
    const psf::Font one = psf::parse(psf1(16, table));
    EXPECT_EQ(one.glyph_of.at('A'), 7);
    EXPECT_EQ(one.glyph_of.at('B'), 3);
    const psf::Font two = psf::parse(psf2({'A', 0xFF, 'B', 0xFF, 'A', 0xFF, 0xFF}));
    EXPECT_EQ(two.glyph_of.at('A'), 0);
    EXPECT_EQ(table_glyph(psf::cp437_table({one}, 16), 'A', 16), glyph_lines(7, 16));
}

TEST(PsfFont, LoadsGzipAndPlainFiles) {
    std::vector<std::vector<uint16_t>> table(256);
    table[5] = {'A'};
    const Bytes bytes = psf1(16, table);
    test::Scratch scratch;
    gzFile out = gzopen(scratch.file("font.psf.gz").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(out);
    test::write_text(scratch.file("font.psf"), std::string(bytes.begin(), bytes.end()));
    for (const char* name : {"font.psf.gz", "font.psf"}) {
        SCOPED_TRACE(name);
        const psf::Font font = psf::load(scratch.file(name));
        EXPECT_EQ(font.glyph_of.at('A'), 5);
        EXPECT_EQ(font.glyphs, psf::parse(bytes).glyphs);
    }
    EXPECT_THROW(psf::load(scratch.file("missing.psf")), std::runtime_error);
}

// ------------------------------------------------ the model's ROM font

Bytes rom_glyph(int code) {
    return Bytes(sim::ROM_FONT_8X16_GLYPHS + code * 16, sim::ROM_FONT_8X16_GLYPHS + (code + 1) * 16);
}

TEST(RomFont, HoldsTheVgaGlyphs) {
    // 'A' as the IBM VGA's 8x16 ROM font draws it.
    EXPECT_EQ(rom_glyph('A'), (Bytes{0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                                     0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(rom_glyph(' '), Bytes(16, 0x00));
    EXPECT_EQ(rom_glyph(0x00), Bytes(16, 0x00));
    EXPECT_EQ(rom_glyph(0xDB), Bytes(16, 0xFF));  // full block
    Bytes lower_half(16, 0x00);
    std::fill(lower_half.begin() + 8, lower_half.end(), 0xFF);
    EXPECT_EQ(rom_glyph(0xDC), lower_half);
    const auto lines_of = [](const Bytes& g, uint8_t value) { return std::count(g.begin(), g.end(), value); };
    EXPECT_EQ(lines_of(rom_glyph(0xC4), 0xFF), 1);   // ─ one line across
    EXPECT_EQ(lines_of(rom_glyph(0xC4), 0x00), 15);
    EXPECT_EQ(lines_of(rom_glyph(0xCD), 0xFF), 2);   // ═ two
    EXPECT_EQ(lines_of(rom_glyph(0xCD), 0x00), 14);
    EXPECT_EQ(lines_of(rom_glyph(0xB3), rom_glyph(0xB3)[0]), 16);  // │ the same dots top to bottom
    EXPECT_NE(rom_glyph(0xB3)[0], 0x00);
    EXPECT_NE(rom_glyph(0x84), rom_glyph('a'));  // ä is not a
    for (int code = 0; code < 256; ++code) EXPECT_NE(rom_glyph(code), BOX_16) << "code " << code << " has no glyph";
}

// The table is what the model's ROM holds and a mode set loads.
TEST(RomFont, IsTheModelsRomAndModeFont) {
    sim::reset();
    const uint32_t rom = sim::ROM_SEGMENT * 16u + sim::ROM_FONT_8X16;
    const sim::Machine& m = sim::machine();
    EXPECT_EQ(Bytes(m.memory.begin() + rom, m.memory.begin() + rom + 4096),
              Bytes(sim::ROM_FONT_8X16_GLYPHS, sim::ROM_FONT_8X16_GLYPHS + 4096));
    constexpr unsigned LETTER_A = 'A';
    EXPECT_EQ(Bytes(m.fonts[0][LETTER_A], m.fonts[0][LETTER_A] + 16), rom_glyph('A'));
}

// The bounds of the PSF readers: glyphs that fill the file exactly, fonts
// one line high, wide fonts of two bytes a line, characters of four UTF-8
// bytes, a table cut before its last end mark, a header of no glyphs.
TEST(PsfFont, BoundsOfTheReaders) {
    const Bytes exact = psf1_plain(16);
    EXPECT_EQ(psf::parse(exact).count, 256);
    EXPECT_THROW(psf::parse(Bytes(exact.begin(), exact.end() - 1)), std::runtime_error);
    EXPECT_EQ(psf::parse(psf1_plain(1)).height, 1);

    const psf::Font wide = psf::parse(psf2({'A', 0xFF, 'B', 0xFF}, {.count = 2, .width = 12}));
    EXPECT_EQ(wide.bytes_per_line, 2);
    EXPECT_EQ(wide.glyph_of.at('B'), 1);
    EXPECT_THROW(psf::cp437_table({wide}, 8), std::runtime_error);  // only 8 dots wide fonts make the table

    // U+1F600 (4 bytes) on glyph 0, a sequence on glyph 1 maps nothing, 'A' on glyph 2.
    const psf::Font four = psf::parse(psf2({0xF0, 0x9F, 0x98, 0x80, 0xFF, 0xFE, 'o', 0xCC, 0x88, 0xFF, 'A', 0xFF}, {.count = 3}));
    EXPECT_EQ(four.glyph_of.at(U'\U0001F600'), 0);
    EXPECT_EQ(four.glyph_of.count('o'), 0u);
    EXPECT_EQ(four.glyph_of.at('A'), 2);
    EXPECT_EQ(four.glyph_of.size(), 2u);

    try {
        psf::parse(psf2({'A', 0xFF, 'B'}, {.count = 2}));
        ADD_FAILURE() << "a table without its last end mark was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the Unicode table ends early");
    }
    EXPECT_THROW(psf::parse(psf2({}, {.count = 0})), std::runtime_error);
}

// A blank code (the no-break space, FFh) on a glyph of another character
// does not make that glyph a stand-in: blanks share glyphs freely.
TEST(PsfFont, BlankCodesMakeNoStandIn) {
    std::vector<std::vector<uint16_t>> shared(256);
    shared[1] = {0x00A0, 'A'};
    std::vector<std::vector<uint16_t>> own(256);
    own[2] = {'A'};
    const psf::Cp437Table t = psf::cp437_table({psf::parse(psf1(16, shared)), psf::parse(psf1(16, own))}, 16);
    EXPECT_EQ(table_glyph(t, 'A', 16), glyph_lines(1, 16));
    EXPECT_EQ(table_glyph(t, 0xFF, 16), glyph_lines(1, 16));
}
