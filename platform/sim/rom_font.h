// The model's ROM 8x16 font: code page 437 glyphs from a VGA-style console
// font, generated at build time (host/font/rom_font.cmake) into the build
// directory.
#pragma once

#include <cstdint>

namespace sim {

constexpr int ROM_FONT_8X16_HEIGHT = 16;
extern const uint8_t ROM_FONT_8X16_GLYPHS[256 * ROM_FONT_8X16_HEIGHT];

}  // namespace sim
