// The graphics backend of the model: rectangles into the framebuffer.
#include <cstring>
#include <stdexcept>

#include "platform/sim/sim.h"

void pc_graphics_fill(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t colour) {
    // The seam promises clipped coordinates; a caller that breaks the
    // promise is a fault the tests must see, not a write beyond the
    // framebuffer.
    if (x0 < 0 || x0 > x1 || x1 >= sim::SCREEN_WIDTH || y0 < 0 || y0 > y1 || y1 >= sim::SCREEN_HEIGHT)
        throw std::out_of_range("graphics rectangle off the screen or turned round");
    if (colour > 15) throw std::out_of_range("graphics colour beyond the 16 of the mode");
    sim::Machine& m = sim::machine();
    ++m.framebuffer_writes;
    for (int y = y0; y <= y1; ++y)
        std::memset(m.framebuffer.data() + y * sim::SCREEN_WIDTH + x0, colour, static_cast<size_t>(x1 - x0 + 1));
}

// The model draws at once: nothing is held back.
void pc_graphics_done() {}
