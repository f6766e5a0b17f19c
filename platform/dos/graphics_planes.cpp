// The graphics backend on DOS: VGA planar memory at A000h in mode 12h.
#include "platform/pc.h"
#include "platform/dos/dos.h"

void pc_graphics_span(int16_t x0, int16_t x1, int16_t y, uint8_t colour) {
    (void)x0; (void)x1; (void)y; (void)colour;
}

void pc_graphics_pixel(int16_t x, int16_t y, uint8_t colour) {
    (void)x; (void)y; (void)colour;
}
