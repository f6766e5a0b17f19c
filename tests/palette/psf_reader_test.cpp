// The PSF reader at the edges of the format: sizes just allowed and just
// refused, glyphs wider than 8 dots, a header longer than 32 bytes, UTF-8
// characters of four bytes, sequences, and which glyph serves a code page
// 437 code when fonts share glyphs between characters.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "host/font/psf.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// PSF1 without a Unicode table (mode 0), 256 glyphs of `height` lines.
Bytes psf1_plain(int height) {
    Bytes b = {0x36, 0x04, 0x00, static_cast<uint8_t>(height)};
    for (int i = 0; i < 256 * height; ++i) b.push_back(static_cast<uint8_t>(i * 13 + 5));
    return b;
}

// PSF2 of `count` glyphs `width` x `height`, with a header of `header`
// bytes (zeros after the 32 of the format), then `table` if not empty
// (flag bit 0).
Bytes psf2(uint32_t count, uint32_t width, uint32_t height, const Bytes& table = {}, uint32_t header = 32) {
    const uint32_t glyph_size = (width + 7) / 8 * height;
    Bytes b = {0x72, 0xB5, 0x4A, 0x86};
    for (uint32_t v : {0u, header, table.empty() ? 0u : 1u, count, glyph_size, height, width}) put32(b, v);
    b.resize(header, 0);
    for (uint32_t i = 0; i < count * glyph_size; ++i) b.push_back(static_cast<uint8_t>(i * 7 + 3));
    b.insert(b.end(), table.begin(), table.end());
    return b;
}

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
    EXPECT_THROW(psf::parse(psf2(0, 8, 8)), std::runtime_error);
    // A table whose last glyph lacks its end mark is cut short.
    EXPECT_THROW(psf::parse(exact(psf2(2, 8, 8, {'A', 0xFF, 'B'}))), std::runtime_error);
    EXPECT_THROW(psf::parse(exact(psf2(2, 8, 8, {'A', 0xFF, 0xC3}))), std::runtime_error);  // inside a character
}

// 9 dots take two bytes a line.
TEST(PsfReader, WideGlyphsTakeWholeBytesALine) {
    const psf::Font font = psf::parse(psf2(4, 9, 16));
    EXPECT_EQ(font.width, 9);
    EXPECT_EQ(font.bytes_per_line, 2);
    ASSERT_EQ(font.glyphs.size(), 4u * 16 * 2);
    EXPECT_EQ(font.glyph(1)[0], static_cast<uint8_t>(32 * 7 + 3));  // glyph 1 starts 32 bytes in
    // The code page 437 table is of 8-dot glyphs only.
    EXPECT_THROW(psf::cp437_table({font}, 16), std::runtime_error);
}

// The glyphs start where the header says, and the table behind them.
TEST(PsfReader, ALongerHeaderMovesGlyphsAndTable) {
    const psf::Font font = psf::parse(psf2(2, 8, 8, {'A', 0xFF, 'B', 0xFF}, 40));
    EXPECT_EQ(font.glyphs[0], 3);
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
    const psf::Font font = psf::parse(psf2(4, 8, 8, table));
    const std::map<char32_t, int> expected = {{0x1F600, 0}, {'A', 0}, {0x2550, 1}, {0xE4, 1}};
    EXPECT_EQ(font.glyph_of, expected);
}

// PSF1 with a Unicode table of its own glyph numbers.
Bytes psf1_mapped(const std::vector<std::vector<uint16_t>>& table) {
    Bytes b = psf1_plain(16);
    b[2] = 0x02;
    for (int g = 0; g < 256; ++g) {
        std::vector<uint16_t> entries = g < static_cast<int>(table.size()) ? table[g] : std::vector<uint16_t>{};
        entries.push_back(0xFFFF);
        for (uint16_t u : entries) {
            b.push_back(static_cast<uint8_t>(u & 0xFF));
            b.push_back(static_cast<uint8_t>(u >> 8));
        }
    }
    return b;
}

// A glyph that serves a blank code (no-break space) as well as one other
// character is still that character's own glyph, not a stand-in that a
// later font's glyph would beat.
TEST(PsfReader, ABlankCodeMakesNoStandIn) {
    std::vector<std::vector<uint16_t>> first(256), second(256);
    first[5] = {0x2588, 0x00A0};  // full block and no-break space share glyph 5
    second[7] = {0x2588};
    const psf::Font a = psf::parse(psf1_mapped(first));
    const psf::Font b = psf::parse(psf1_mapped(second));
    const psf::Cp437Table t = psf::cp437_table({a, b}, 16);
    const int full_block = 0xDB;
    EXPECT_EQ(Bytes(t.glyphs.begin() + full_block * 16, t.glyphs.begin() + full_block * 16 + 16),
              Bytes(a.glyph(5), a.glyph(5) + 16));
}

}  // namespace
