// The graphics backend of the model: spans and pixels into the framebuffer.
#include <stdexcept>

#include "platform/sim/sim.h"

namespace {

// The seam promises clipped coordinates; a caller that breaks the promise
// is a fault the tests must see, not a write beyond the framebuffer.
void check(int x0, int x1, int y) {
    if (x0 < 0 || x1 >= sim::SCREEN_WIDTH || x0 > x1 || y < 0 || y >= sim::SCREEN_HEIGHT)
        throw std::out_of_range("graphics span off the screen");
}

}  // namespace

void pc_graphics_span(int16_t x0, int16_t x1, int16_t y, uint8_t colour) {
    check(x0, x1, y);
    sim::Machine& m = sim::machine();
    ++m.framebuffer_writes;
    for (int x = x0; x <= x1; ++x) m.framebuffer[static_cast<size_t>(y * sim::SCREEN_WIDTH + x)] = colour;
}

void pc_graphics_pixel(int16_t x, int16_t y, uint8_t colour) {
    check(x, x, y);
    sim::Machine& m = sim::machine();
    ++m.framebuffer_writes;
    m.framebuffer[static_cast<size_t>(y * sim::SCREEN_WIDTH + x)] = colour;
}
