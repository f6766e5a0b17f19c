// PSF1: 4-byte header (magic 36h 04h, mode, height), 256 or 512 glyphs of
// 8 dots, then with mode bit 1 or 2 a Unicode table of 16-bit little-endian
// characters per glyph, FFFEh opening its sequences and FFFFh ending it.
// PSF2: 32-byte header (magic 72h B5h 4Ah 86h, version, header size, flags,
// glyph count, bytes per glyph, height, width, each 32-bit little-endian),
// the glyphs, then with flag bit 0 a Unicode table in UTF-8 per glyph, FEh
// opening its sequences and FFh ending it.
#include "host/font/psf.h"

#include <zlib.h>

#include <stdexcept>

#include "host/common/cp437.h"

namespace psf {

namespace {

constexpr uint8_t PSF1_MAGIC[2] = {0x36, 0x04};
constexpr uint8_t PSF1_MODE_512 = 0x01;
constexpr uint8_t PSF1_MODE_TABLE = 0x02;
constexpr uint8_t PSF1_MODE_SEQUENCES = 0x04;
constexpr size_t PSF1_HEADER_SIZE = 4;
constexpr uint16_t PSF1_START_SEQUENCE = 0xFFFE;
constexpr uint16_t PSF1_END_OF_GLYPH = 0xFFFF;

constexpr uint8_t PSF2_MAGIC[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t PSF2_FLAG_TABLE = 0x01;
constexpr size_t PSF2_HEADER_SIZE = 32;
constexpr uint8_t PSF2_START_SEQUENCE = 0xFE;
constexpr uint8_t PSF2_END_OF_GLYPH = 0xFF;

constexpr int CP437_CODES = 256;
constexpr size_t MAX_FILE_SIZE = 16u << 20;  // far above any console font

[[noreturn]] void bad(const std::string& why) { throw std::runtime_error(why); }

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void take_glyphs(const std::vector<uint8_t>& bytes, size_t offset, Font& font) {
    const size_t size = static_cast<size_t>(font.count) * font.height * font.bytes_per_line;
    if (offset + size > bytes.size()) bad("the glyphs run past the end of the file");
    font.glyphs.assign(bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset + size));
}

// Only single characters count: a glyph's first mapping of a character wins.
void map_character(Font& font, char32_t u, int glyph) { font.glyph_of.emplace(u, glyph); }

void read_psf1_table(const std::vector<uint8_t>& bytes, size_t at, Font& font) {
    int glyph = 0;
    bool in_sequence = false;
    while (glyph < font.count) {
        if (at + 2 > bytes.size()) bad("the Unicode table ends early");
        const uint16_t u = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
        at += 2;
        if (u == PSF1_END_OF_GLYPH) {
            ++glyph;
            in_sequence = false;
        } else if (u == PSF1_START_SEQUENCE) {
            in_sequence = true;
        } else if (!in_sequence) {
            map_character(font, u, glyph);
        }
    }
}

Font parse_psf1(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < PSF1_HEADER_SIZE) bad("the PSF1 header is cut short");
    const uint8_t mode = bytes[2];
    Font font;
    font.width = 8;
    font.height = bytes[3];
    font.bytes_per_line = 1;
    font.count = (mode & PSF1_MODE_512) != 0 ? 512 : 256;
    if (font.height == 0) bad("the glyphs have no lines");
    take_glyphs(bytes, PSF1_HEADER_SIZE, font);
    if ((mode & (PSF1_MODE_TABLE | PSF1_MODE_SEQUENCES)) != 0)
        read_psf1_table(bytes, PSF1_HEADER_SIZE + font.glyphs.size(), font);
    return font;
}

// One UTF-8 character at `at`; advances `at`.
char32_t read_utf8(const std::vector<uint8_t>& bytes, size_t& at) {
    const uint8_t lead = bytes[at];
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (at + static_cast<size_t>(length) > bytes.size()) bad("the Unicode table ends inside a character");
    char32_t u = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) u = u << 6 | (bytes[at + static_cast<size_t>(i)] & 0x3F);
    at += static_cast<size_t>(length);
    return u;
}

void read_psf2_table(const std::vector<uint8_t>& bytes, size_t at, Font& font) {
    int glyph = 0;
    bool in_sequence = false;
    while (glyph < font.count) {
        if (at >= bytes.size()) bad("the Unicode table ends early");
        if (bytes[at] == PSF2_END_OF_GLYPH) {
            ++at;
            ++glyph;
            in_sequence = false;
        } else if (bytes[at] == PSF2_START_SEQUENCE) {
            ++at;
            in_sequence = true;
        } else {
            const char32_t u = read_utf8(bytes, at);
            if (!in_sequence) map_character(font, u, glyph);
        }
    }
}

Font parse_psf2(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < PSF2_HEADER_SIZE) bad("the PSF2 header is cut short");
    const uint32_t header_size = le32(bytes, 8);
    const uint32_t flags = le32(bytes, 12);
    const uint32_t count = le32(bytes, 16);
    const uint32_t glyph_size = le32(bytes, 20);
    const uint32_t height = le32(bytes, 24);
    const uint32_t width = le32(bytes, 28);
    if (width == 0 || height == 0 || count == 0 || width > 64 || height > 64 || count > 65536)
        bad("the PSF2 header holds impossible sizes");
    Font font;
    font.width = static_cast<int>(width);
    font.height = static_cast<int>(height);
    font.bytes_per_line = static_cast<int>((width + 7) / 8);
    font.count = static_cast<int>(count);
    if (glyph_size != height * static_cast<uint32_t>(font.bytes_per_line))
        bad("the glyph size does not match width and height");
    if (header_size < PSF2_HEADER_SIZE) bad("the PSF2 header size is too small");
    take_glyphs(bytes, header_size, font);
    if ((flags & PSF2_FLAG_TABLE) != 0) read_psf2_table(bytes, header_size + font.glyphs.size(), font);
    return font;
}

bool starts_with(const std::vector<uint8_t>& bytes, const uint8_t* magic, size_t length) {
    if (bytes.size() < length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (bytes[i] != magic[i]) return false;
    }
    return true;
}

// The glyph index of code page 437 `code` in `font`, or -1: its own
// character first, then an alternate.
int glyph_index(const Font& font, int code) {
    const auto it = font.glyph_of.find(cp437::GLYPHS[code]);
    if (it != font.glyph_of.end()) return it->second;
    for (const cp437::Alternate& a : cp437::ALTERNATES) {
        if (a.code != code) continue;
        const auto alternate = font.glyph_of.find(a.unicode);
        if (alternate != font.glyph_of.end()) return alternate->second;
    }
    return -1;
}

bool is_blank_code(int code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

// The glyph indices of all codes in `font`, and which of them are stand-ins:
// a glyph that the font gives to two characters of the code page (double
// lines drawn single, arrows drawn as triangles) stands in for one of them.
struct CodeGlyphs {
    int index[CP437_CODES];
    bool stand_in[CP437_CODES];
};

CodeGlyphs code_glyphs(const Font& font) {
    CodeGlyphs g{};
    std::map<int, int> users;
    for (int code = 0; code < CP437_CODES; ++code) {
        g.index[code] = glyph_index(font, code);
        if (g.index[code] >= 0 && !is_blank_code(code)) ++users[g.index[code]];
    }
    for (int code = 0; code < CP437_CODES; ++code)
        g.stand_in[code] = g.index[code] >= 0 && !is_blank_code(code) && users[g.index[code]] > 1;
    return g;
}

// The glyph of `code`: the first font's own glyph, else the first stand-in.
const uint8_t* cp437_glyph(const std::vector<Font>& fonts, const std::vector<CodeGlyphs>& glyphs, int code) {
    for (size_t f = 0; f < fonts.size(); ++f) {
        if (glyphs[f].index[code] >= 0 && !glyphs[f].stand_in[code]) return fonts[f].glyph(glyphs[f].index[code]);
    }
    for (size_t f = 0; f < fonts.size(); ++f) {
        if (glyphs[f].index[code] >= 0) return fonts[f].glyph(glyphs[f].index[code]);
    }
    return nullptr;
}

}  // namespace

Font parse(const std::vector<uint8_t>& bytes) {
    if (starts_with(bytes, PSF1_MAGIC, sizeof PSF1_MAGIC)) return parse_psf1(bytes);
    if (starts_with(bytes, PSF2_MAGIC, sizeof PSF2_MAGIC)) return parse_psf2(bytes);
    bad("no PSF1 or PSF2 magic number");
}

Font load(const std::string& path) {
    // gzread passes files that are not compressed through unchanged.
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) bad(path + ": cannot open");
    std::vector<uint8_t> bytes;
    uint8_t chunk[1 << 14];
    int got;
    while ((got = gzread(file, chunk, sizeof chunk)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > MAX_FILE_SIZE) break;
    }
    const bool failed = got < 0 || bytes.size() > MAX_FILE_SIZE;
    gzclose(file);
    if (failed) bad(path + ": cannot read (damaged or too large)");
    try {
        return parse(bytes);
    } catch (const std::runtime_error& e) {
        bad(path + ": " + e.what());
    }
}

uint8_t box_line(int line, int height) {
    const int top = height / 8;
    const int bottom = height - 1 - height / 8;
    if (line < top || line > bottom) return 0x00;
    return line == top || line == bottom ? 0x7E : 0x42;
}

Cp437Table cp437_table(const std::vector<Font>& fonts, int height) {
    for (const Font& font : fonts) {
        if (font.width != 8 || font.height != height)
            bad("a font is " + std::to_string(font.width) + "x" + std::to_string(font.height) + ", not 8x" +
                std::to_string(height));
    }
    std::vector<CodeGlyphs> glyphs;
    for (const Font& font : fonts) glyphs.push_back(code_glyphs(font));
    Cp437Table table;
    table.glyphs.resize(static_cast<size_t>(CP437_CODES) * height);
    for (int code = 0; code < CP437_CODES; ++code) {
        const uint8_t* glyph = cp437_glyph(fonts, glyphs, code);
        if (glyph == nullptr) table.missing.push_back(code);
        for (int line = 0; line < height; ++line)
            table.glyphs[static_cast<size_t>(code * height + line)] = glyph != nullptr ? glyph[line] : box_line(line, height);
    }
    return table;
}

}  // namespace psf
