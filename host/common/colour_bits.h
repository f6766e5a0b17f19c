// A DAC component (6 bits, 0..63) and an 8-bit colour component (0..255),
// each way, rounded, so that 6 -> 8 -> 6 gives the same value back.
#pragma once

#include <cstdint>

namespace colour_bits {

constexpr uint8_t DAC_MASK = 0x3F;  // the six bits a VGA DAC keeps

constexpr uint8_t to_8bit(int six) { return static_cast<uint8_t>(((six & DAC_MASK) * 255 + 31) / 63); }
constexpr uint8_t to_6bit(int eight) { return static_cast<uint8_t>((eight * 63 + 127) / 255); }

}  // namespace colour_bits
