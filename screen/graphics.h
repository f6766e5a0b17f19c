// The graphics layer: the subset of the BGI interface that the test picture
// uses, with its names. Shapes are reduced to horizontal spans and single
// pixels and handed to the backend of the seam.
#pragma once

#include <stdint.h>

// Driver codes reported by detectgraph.
constexpr int16_t GRAPHICS_NOT_DETECTED = -2;
constexpr int16_t CGA = 1;
constexpr int16_t MCGA = 2;
constexpr int16_t EGA = 3;
constexpr int16_t EGA64 = 4;
constexpr int16_t EGAMONO = 5;
constexpr int16_t HERCMONO = 7;
constexpr int16_t VGA = 9;
constexpr int16_t VGAHI = 2;  // mode: 640x480, 16 colours

// Which adapter is installed: driver code and its highest mode.
void detectgraph(int16_t* driver, int16_t* mode);
