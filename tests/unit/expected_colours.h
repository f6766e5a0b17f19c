// Colour facts the C++ tests expect, once: the text colours' DAC registers
// are the model's default palette registers (platform/sim/bios.h, written
// from the hardware's documentation), and their greys are what the VGA
// BIOSes' weights (77 R + 151 G + 28 B + 128) >> 8 make of the default
// colours, worked out by hand.
#pragma once

#include "platform/sim/bios.h"

namespace expected {

inline constexpr const uint8_t (&TEXT_COLOUR_REGISTERS)[16] = sim::DEFAULT_PALETTE_REGISTERS;
inline constexpr int TEXT_COLOUR_GREYS[16] = {0, 5, 25, 29, 13, 17, 25, 42, 21, 26, 46, 50, 34, 38, 58, 63};

}  // namespace expected
