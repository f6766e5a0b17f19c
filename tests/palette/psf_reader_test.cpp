// The PSF reader at the edges of the format: sizes just allowed and just
// refused, glyphs wider than 8 dots, a header longer than 32 bytes, UTF-8
// characters of four bytes, sequences, and which glyph serves a code page
// 437 code when fonts share glyphs between characters.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "host/font/psf.h"
#include "tests/palette/psf_fixtures.h"

namespace {

using test::Bytes;
using test::psf1;
using test::psf1_plain;
using test::psf2;

// The bytes in a buffer exactly as long, so a read past the end of the file
// is one past the end of the buffer, which the sanitizer run sees.
Bytes exact(const Bytes& b) { return Bytes(b.begin(), b.end()); }

TEST(PsfReader, SizesAtTheEdges) {
    // One line a glyph is a font.
    EXPECT_EQ(psf::parse(psf1_plain(1)).height, 1);
    // One byte short of the glyphs is not.
    Bytes cut = psf1_plain(16);
    cut.pop_back();
    EXPECT_THROW(psf::parse(exact(cut)), std::runtime_error);
    // No glyphs at all is not.
    EXPECT_THROW(psf::parse(psf2({}, {.count = 0})), std::runtime_error);
    // A table whose last glyph lacks its end mark is cut short.
    EXPECT_THROW(psf::parse(exact(psf2({'A', 0xFF, 'B'}, {.count = 2}))), std::runtime_error);
    EXPECT_THROW(psf::parse(exact(psf2({'A', 0xFF, 0xC3}, {.count = 2}))), std::runtime_error);  // inside a character
}

// 9 dots take two bytes a line.
TEST(PsfReader, WideGlyphsTakeWholeBytesALine) {
    const psf::Font font = psf::parse(psf2({}, {.width = 9, .height = 16}));
    EXPECT_EQ(font.width, 9);
    EXPECT_EQ(font.bytes_per_line, 2);
    ASSERT_EQ(font.glyphs.size(), 4u * 16 * 2);
    EXPECT_EQ(font.glyph(1)[0], test::pattern(1, 0));  // glyph 1 starts 32 bytes in
    // The code page 437 table is of 8-dot glyphs only.
    EXPECT_THROW(psf::cp437_table({font}, 16), std::runtime_error);
}

// The glyphs start where the header says, and the table behind them.
TEST(PsfReader, ALongerHeaderMovesGlyphsAndTable) {
    const psf::Font font = psf::parse(psf2({'A', 0xFF, 'B', 0xFF}, {.count = 2, .header = 40}));
    EXPECT_EQ(font.glyphs[0], test::pattern(0, 0));
    ASSERT_EQ(font.glyph_of.count('A'), 1u);
    EXPECT_EQ(font.glyph_of.at('A'), 0);
    EXPECT_EQ(font.glyph_of.at('B'), 1);
}

// UTF-8 of one to four bytes; a sequence (after FEh) maps nothing.
TEST(PsfReader, Utf8OfEveryLengthAndSequences) {
    const Bytes table = {0xF0, 0x9F, 0x98, 0x80, 'A', 0xFF,  // U+1F600, then 'A'
                         0xE2, 0x95, 0x90, 0xC3, 0xA4, 0xFF,  // U+2550, U+00E4
                         0xFE, 'B', 0xFF,                      // only a sequence holding 'B'
                         0xFF};
    const psf::Font font = psf::parse(psf2(table));
    const std::map<char32_t, int> expected = {{0x1F600, 0}, {'A', 0}, {0x2550, 1}, {0xE4, 1}};
    EXPECT_EQ(font.glyph_of, expected);
}

// A glyph that serves a blank code (no-break space) as well as one other
// character is still that character's own glyph, not a stand-in that a
// later font's glyph would beat.
TEST(PsfReader, ABlankCodeMakesNoStandIn) {
    std::vector<std::vector<uint16_t>> first(256), second(256);
    first[5] = {0x2588, 0x00A0};  // full block and no-break space share glyph 5
    second[7] = {0x2588};
    const psf::Font a = psf::parse(psf1(16, first));
    const psf::Font b = psf::parse(psf1(16, second));
    const psf::Cp437Table t = psf::cp437_table({a, b}, 16);
    const int full_block = 0xDB;
    EXPECT_EQ(Bytes(t.glyphs.begin() + full_block * 16, t.glyphs.begin() + full_block * 16 + 16),
              Bytes(a.glyph(5), a.glyph(5) + 16));
}

}  // namespace
