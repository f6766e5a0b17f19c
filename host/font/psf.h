// PC Screen Font files (the Linux console's PSF1 and PSF2), and the code
// page 437 table built from them for the model's ROM font.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace psf {

struct Font {
    int width = 0;   // pixels
    int height = 0;  // lines
    int bytes_per_line = 0;
    int count = 0;                   // glyphs
    std::vector<uint8_t> glyphs;     // count * height * bytes_per_line, line by line
    std::map<char32_t, int> glyph_of;  // Unicode table: the first glyph of each character

    const uint8_t* glyph(int index) const {
        return glyphs.data() + static_cast<size_t>(index) * height * bytes_per_line;
    }
};

// A font from the bytes of a PSF1 or PSF2 file; throws std::runtime_error
// with the reason when they are none. Character sequences of the Unicode
// table (combining forms) are skipped: a text screen has no use for them.
Font parse(const std::vector<uint8_t>& bytes);

// The file at `path`, gzip-compressed or not.
Font load(const std::string& path);

// The 256 glyphs of code page 437 in `height` lines of 8 dots. Each code
// takes its glyph from the first font whose Unicode table lists its
// character (or an alternate of it) with a glyph of its own; a glyph that
// a font shares between two characters of the code page is a stand-in,
// taken only when no font has better. A code that none has gets the box.
struct Cp437Table {
    std::vector<uint8_t> glyphs;  // 256 * height bytes
    std::vector<int> missing;     // codes that got the box
};
Cp437Table cp437_table(const std::vector<Font>& fonts, int height);

// The glyph line of the box that stands for a missing glyph: a hollow
// rectangle inside the cell.
uint8_t box_line(int line, int height);

}  // namespace psf
