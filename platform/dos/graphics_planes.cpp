// The graphics backend on DOS: VGA planar memory at A000h in mode 12h.
// Set/reset supplies the colour to all four planes and the bit mask picks
// the pixels of a byte, so one byte write paints up to 8 pixels; the
// pixels outside the mask keep the colour that the latch read loaded.
// Write mode 0, function "replace" and all planes enabled are the BIOS's
// settings for the mode.
#include "platform/pc.h"
#include "platform/dos/dos.h"

namespace {

constexpr uint16_t GRAPHICS_CONTROLLER = 0x3CE;  // index port; data at +1
constexpr uint8_t GC_SET_RESET = 0;
constexpr uint8_t GC_ENABLE_SET_RESET = 1;
constexpr uint8_t GC_BIT_MASK = 8;
constexpr uint8_t ALL_PLANES = 0x0F;
constexpr uint8_t ALL_BITS = 0xFF;
constexpr uint16_t BYTES_PER_ROW = 80;
constexpr int16_t PIXELS_PER_BYTE = 8;
constexpr uint8_t LEFTMOST_PIXEL = 0x80;

void graphics_controller(uint8_t index, uint8_t value) {
    port_out16(GRAPHICS_CONTROLLER, static_cast<uint16_t>(value << 8 | index));
}

// Pixels of `mask` in the byte at `offset` take the set/reset colour.
void write_masked(uint16_t offset, uint8_t mask) {
    graphics_controller(GC_BIT_MASK, mask);
    (void)pc_peek8(SEG_VGA_GRAPHICS, offset);  // loads the latches
    pc_poke8(SEG_VGA_GRAPHICS, offset, ALL_BITS);
}

}  // namespace

void pc_graphics_span(int16_t x0, int16_t x1, int16_t y, uint8_t colour) {
    graphics_controller(GC_SET_RESET, colour);
    graphics_controller(GC_ENABLE_SET_RESET, ALL_PLANES);
    uint16_t offset = static_cast<uint16_t>(y * BYTES_PER_ROW + x0 / PIXELS_PER_BYTE);
    uint16_t last = static_cast<uint16_t>(y * BYTES_PER_ROW + x1 / PIXELS_PER_BYTE);
    uint8_t first_mask = static_cast<uint8_t>(ALL_BITS >> (x0 % PIXELS_PER_BYTE));
    uint8_t last_mask = static_cast<uint8_t>(ALL_BITS << (PIXELS_PER_BYTE - 1 - x1 % PIXELS_PER_BYTE));
    if (offset == last) {
        write_masked(offset, first_mask & last_mask);
    } else {
        write_masked(offset, first_mask);
        // Whole bytes: every bit comes from set/reset, no latch read needed.
        graphics_controller(GC_BIT_MASK, ALL_BITS);
        for (++offset; offset < last; ++offset) pc_poke8(SEG_VGA_GRAPHICS, offset, ALL_BITS);
        write_masked(last, last_mask);
    }
    // Back to the BIOS's settings, for its own writes.
    graphics_controller(GC_BIT_MASK, ALL_BITS);
    graphics_controller(GC_ENABLE_SET_RESET, 0);
}

void pc_graphics_pixel(int16_t x, int16_t y, uint8_t colour) { pc_graphics_span(x, x, y, colour); }
