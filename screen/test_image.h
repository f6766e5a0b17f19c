// The 640x480x16 test picture.
#pragma once

#include <stdint.h>

constexpr int TEST_IMAGE_COLOUR_COUNT = 16;
// Every colour number once: the wheels use entries 0..14, the bars all 16.
extern const int16_t test_image_colours[TEST_IMAGE_COLOUR_COUNT];

// /T: on a VGA, draws the test picture in mode 12h, waits for a key and goes
// back to the previous mode; elsewhere does nothing.
void show_test_image();

// The picture itself, onto a screen already in graphics mode: no mode
// switch and no key wait.
void draw_test_image();

// The grid of 20-pixel cells and the border, in `colour`.
void draw_grid(int16_t colour);

// 15 slices of 24 degrees about (x, y), outlined in black.
void draw_colour_wheel(int16_t x, int16_t y, int16_t radius);
