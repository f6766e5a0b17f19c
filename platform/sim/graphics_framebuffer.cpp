// The graphics backend of the model: spans and pixels into the framebuffer.
#include "platform/sim/sim.h"

void pc_graphics_span(int16_t x0, int16_t x1, int16_t y, uint8_t colour) {
    (void)x0; (void)x1; (void)y; (void)colour;
}

void pc_graphics_pixel(int16_t x, int16_t y, uint8_t colour) {
    (void)x; (void)y; (void)colour;
}
