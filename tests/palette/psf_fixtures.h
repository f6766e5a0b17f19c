// Small PSF fonts built in the tests: PSF1 of 256 glyphs with or without a
// Unicode table, PSF2 of any shape. Every glyph byte comes from
// `pattern`, so a glyph read from the wrong place shows.
#pragma once

#include <cstdint>
#include <vector>

namespace test {

using Bytes = std::vector<uint8_t>;

// Byte `offset` of glyph `glyph` (the line, for fonts 8 dots wide).
inline uint8_t pattern(int glyph, int offset) { return static_cast<uint8_t>(glyph * 7 + offset * 31 + 1); }

inline Bytes glyph_lines(int glyph, int count) {
    Bytes b;
    for (int offset = 0; offset < count; ++offset) b.push_back(pattern(glyph, offset));
    return b;
}

inline void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A PSF1 font of 256 glyphs of `height` lines, then a Unicode table:
// `table[g]` holds glyph g's 16-bit entries (FFFEh opens sequences), and
// FFFFh ends each glyph's. Mode 02h or 04h announces the table.
inline Bytes psf1(int height, const std::vector<std::vector<uint16_t>>& table, uint8_t mode = 0x02) {
    Bytes b = {0x36, 0x04, mode, static_cast<uint8_t>(height)};
    for (int g = 0; g < 256; ++g) {
        const Bytes lines = glyph_lines(g, height);
        b.insert(b.end(), lines.begin(), lines.end());
    }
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

// A PSF1 font without a Unicode table (mode 0): the glyphs, nothing after.
inline Bytes psf1_plain(int height) {
    const Bytes b = psf1(height, {}, 0x00);
    return Bytes(b.begin(), b.begin() + 4 + 256 * height);  // a buffer as long as the file
}

struct Psf2Shape {
    uint32_t count = 4;
    uint32_t width = 8;
    uint32_t height = 8;
    uint32_t header = 32;      // above 32: padded with EEh, which is no glyph's first byte here
    uint32_t glyph_size = 0;   // the header's bytes a glyph; 0: as width and height take
};

// A PSF2 font: the header, `count` glyphs of the header's size, then the
// UTF-8 `table` (flag bit 0 set when there is one).
inline Bytes psf2(const Bytes& table, const Psf2Shape& shape = {}) {
    const uint32_t glyph_size = shape.glyph_size != 0 ? shape.glyph_size : (shape.width + 7) / 8 * shape.height;
    Bytes b = {0x72, 0xB5, 0x4A, 0x86};
    for (uint32_t v : {0u, shape.header, table.empty() ? 0u : 1u, shape.count, glyph_size, shape.height, shape.width})
        put32(b, v);
    b.resize(shape.header, 0xEE);
    for (uint32_t g = 0; g < shape.count; ++g) {
        const Bytes glyph = glyph_lines(static_cast<int>(g), static_cast<int>(glyph_size));
        b.insert(b.end(), glyph.begin(), glyph.end());
    }
    b.insert(b.end(), table.begin(), table.end());
    return b;
}

}  // namespace test
