// The graphics backend on DOS: VGA planar memory at A000h in mode 12h, in
// write mode 3, with the colour in the set/reset register. The stores are
// assembly (graphics_planes.S, which says how they work); this file hands
// them the rectangles.
#include "platform/pc.h"

void pc_graphics_fill(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t colour) {
    uint16_t value = colour;
    asm volatile("callw planes_fill"
                 : "+S"(x0), "+D"(y0), "+d"(x1), "+c"(y1), "+a"(value)
                 :
                 : "bx", "cc", "memory");
}

void pc_graphics_done() {
    asm volatile("callw planes_done" : : : "ax", "dx", "cc", "memory");
}

