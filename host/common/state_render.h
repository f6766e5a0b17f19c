// Host side of the state dump (state/state_dump.h): checking a dump, turning
// it into an RGB picture the way a VGA shows it, and CP437 text for people.
// Used by kromat-picture, kromat-sim and the unit tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "host/common/colour_bits.h"
#include "host/common/cp437.h"
#include "state/state_dump.h"

namespace state {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width*height triples, row by row

    const uint8_t* pixel(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

struct RenderOptions {
    int border = 0;                  // overscan frame width in pixels on each side
    const uint8_t* font = nullptr;   // 4096 bytes of 8x16 glyphs in place of the dump's own
};

// Throws when `dump` is no complete state dump.
inline void check_dump(const std::vector<uint8_t>& dump) {
    if (dump.size() < STATE_BASE_SIZE || std::memcmp(dump.data(), STATE_MAGIC, sizeof STATE_MAGIC) != 0)
        throw std::runtime_error("not a state dump");
    if ((dump[STATE_FLAGS_OFFSET] & STATE_FLAG_PLANES) != 0 && dump.size() < STATE_FULL_SIZE)
        throw std::runtime_error("state dump announces planes but is cut short");
}


// The RGB of attribute colour `colour` (0..15): palette register, then DAC.
inline void colour_rgb(const std::vector<uint8_t>& dump, int colour, uint8_t out[3]) {
    const uint8_t dac_register = dump[STATE_PALETTE_OFFSET + (colour & 0x0F)] & 0x3F;
    for (int c = 0; c < 3; ++c) out[c] = colour_bits::to_8bit(dump[STATE_DAC_OFFSET + dac_register * 3 + c]);
}

inline void overscan_rgb(const std::vector<uint8_t>& dump, uint8_t out[3]) {
    const uint8_t dac_register = dump[STATE_PALETTE_OFFSET + STATE_OVERSCAN_INDEX];
    for (int c = 0; c < 3; ++c) out[c] = colour_bits::to_8bit(dump[STATE_DAC_OFFSET + dac_register * 3 + c]);
}

inline bool is_text_mode(uint8_t mode) { return mode <= 0x03 || mode == 0x07; }

// Glyph row of `c`: the given font, or without one a hollow box for every
// character that is not blank, so text stays visible as shapes.
inline uint8_t glyph_row(const uint8_t* font, uint8_t c, int row) {
    if (font != nullptr) return font[c * STATE_FONT_HEIGHT + row];
    if (c == 0x00 || c == 0x20 || c == 0xFF) return 0;
    if (row < 2 || row > 13) return 0;
    return row == 2 || row == 13 ? 0x7E : 0x42;
}

inline void put(Image& image, int x, int y, const uint8_t rgb[3]) {
    std::memcpy(&image.rgb[(static_cast<size_t>(y) * image.width + x) * 3], rgb, 3);
}

// What the monitor shows: text modes with the 8x16 font (9 dots a cell
// unless the sequencer says 8), mode 12h from the planes; black inside the
// border while refresh is off.
inline Image render(const std::vector<uint8_t>& dump, const RenderOptions& options = {}) {
    check_dump(dump);
    const uint8_t mode = dump[STATE_MODE_OFFSET];
    const uint8_t clocking = dump[STATE_SEQUENCER_CLOCKING_OFFSET];
    const bool screen_off = (clocking & STATE_SEQUENCER_SCREEN_OFF) != 0;
    const int border = options.border;
    const uint8_t black[3] = {0, 0, 0};

    Image image;
    int inner_width;
    int inner_height;
    if (mode == STATE_PLANAR_MODE) {
        if ((dump[STATE_FLAGS_OFFSET] & STATE_FLAG_PLANES) == 0) throw std::runtime_error("mode 12h dump without planes");
        inner_width = STATE_PLANE_WIDTH;
        inner_height = STATE_PLANE_HEIGHT;
    } else if (is_text_mode(mode)) {
        const int columns = dump[STATE_COLUMNS_OFFSET];
        const int rows = dump[STATE_ROWS_OFFSET];
        if (columns == 0 || rows == 0 || static_cast<size_t>(columns * rows * 2) > STATE_SCREEN_SIZE)
            throw std::runtime_error("text screen size out of range");
        const int cell_width = (clocking & 0x01) != 0 ? 8 : 9;
        inner_width = columns * cell_width;
        inner_height = rows * static_cast<int>(STATE_FONT_HEIGHT);
    } else {
        throw std::runtime_error("video mode " + std::to_string(mode) + " cannot be rendered");
    }

    image.width = inner_width + 2 * border;
    image.height = inner_height + 2 * border;
    image.rgb.assign(static_cast<size_t>(image.width) * image.height * 3, 0);
    uint8_t frame[3];
    overscan_rgb(dump, frame);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) put(image, x, y, frame);

    uint8_t colours[16][3];
    for (int c = 0; c < 16; ++c) colour_rgb(dump, c, colours[c]);

    if (mode == STATE_PLANAR_MODE) {
        const uint8_t* planes[STATE_PLANE_COUNT];
        for (int p = 0; p < STATE_PLANE_COUNT; ++p) planes[p] = dump.data() + STATE_PLANES_OFFSET + p * STATE_PLANE_SIZE;
        for (int y = 0; y < inner_height; ++y)
            for (int x = 0; x < inner_width; ++x)
                put(image, border + x, border + y, screen_off ? black : colours[planar_pixel(planes, x, y)]);
        return image;
    }

    const int columns = dump[STATE_COLUMNS_OFFSET];
    const int rows = dump[STATE_ROWS_OFFSET];
    const int cell_width = inner_width / columns;
    const uint8_t* font = options.font != nullptr                              ? options.font
                          : (dump[STATE_FLAGS_OFFSET] & STATE_FLAG_FONT) != 0 ? dump.data() + STATE_FONT_OFFSET
                                                                              : nullptr;
    const bool blink = (dump[STATE_BDA_OFFSET + BDA_MODE_SELECT] & BDA_MODE_SELECT_BLINK) != 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const size_t cell = STATE_SCREEN_OFFSET + static_cast<size_t>(row * columns + column) * 2;
            const uint8_t c = dump[cell];
            const uint8_t attribute = dump[cell + 1];
            const uint8_t* fg = colours[attribute & 0x0F];
            const uint8_t* bg = colours[blink ? (attribute >> 4) & 0x07 : attribute >> 4];
            // Line-drawing characters carry their eighth dot into the ninth.
            const bool line_graphics = c >= 0xC0 && c <= 0xDF;
            for (int y = 0; y < static_cast<int>(STATE_FONT_HEIGHT); ++y) {
                const uint8_t bits = glyph_row(font, c, y);
                for (int x = 0; x < cell_width; ++x) {
                    bool on = x < 8 ? ((bits >> (7 - x)) & 1) != 0 : line_graphics && (bits & 1) != 0;
                    const uint8_t* rgb = screen_off ? black : on ? fg : bg;
                    put(image, border + column * cell_width + x, border + row * static_cast<int>(STATE_FONT_HEIGHT) + y, rgb);
                }
            }
        }
    }
    return image;
}

// CP437 byte as UTF-8; control codes and 0 show as blanks.
inline std::string cp437_to_utf8(uint8_t c) {
    if (c < 0x20 || c == 0x7F) return " ";
    return cp437::utf8(cp437::GLYPHS[c]);
}

// The text screen's rows as UTF-8, trailing blanks cut, trailing empty rows
// dropped.
inline std::vector<std::string> text_lines(const std::vector<uint8_t>& dump) {
    check_dump(dump);
    std::vector<std::string> lines;
    if (!is_text_mode(dump[STATE_MODE_OFFSET])) return lines;
    const int columns = dump[STATE_COLUMNS_OFFSET];
    const int rows = dump[STATE_ROWS_OFFSET];
    if (static_cast<size_t>(columns * rows * 2) > STATE_SCREEN_SIZE) return lines;
    for (int row = 0; row < rows; ++row) {
        int end = columns;
        const auto at = [&](int column) { return dump[STATE_SCREEN_OFFSET + static_cast<size_t>(row * columns + column) * 2]; };
        while (end > 0 && (at(end - 1) == ' ' || at(end - 1) == 0)) --end;
        std::string line;
        for (int column = 0; column < end; ++column) line += cp437_to_utf8(at(column));
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace state
