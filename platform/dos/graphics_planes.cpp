// The graphics backend on DOS: VGA planar memory at A000h in mode 12h.
// Write mode 3: the set/reset register gives the colour for all four
// planes, and the byte written says which of its 8 pixels take it; the
// others keep the colour that the latch read before loaded. So one byte
// write paints up to 8 pixels and a span needs three register writes.
// Function "replace", no rotation, all planes enabled and a full bit mask
// are the BIOS's settings for the mode, and write mode 0 is put back.
#include "platform/pc.h"
#include "platform/dos/dos.h"

namespace {

constexpr uint8_t WRITE_MODE_0 = 0;
constexpr uint8_t WRITE_MODE_3 = 3;
constexpr uint8_t ALL_PIXELS = 0xFF;
constexpr uint16_t BYTES_PER_ROW = 80;
constexpr uint16_t PIXEL_SHIFT = 3;  // 8 pixels a byte
constexpr uint16_t PIXEL_IN_BYTE = 7;

void graphics_controller(uint8_t index, uint8_t value) {
    port_out16(PORT_VGA_GRAPHICS_INDEX, static_cast<uint16_t>(value << 8 | index));
}

}  // namespace

void pc_graphics_span(int16_t x0, int16_t x1, int16_t y, uint8_t colour) {
    graphics_controller(VGA_GRAPHICS_SET_RESET, colour);
    graphics_controller(VGA_GRAPHICS_MODE, WRITE_MODE_3);
    uint16_t row = static_cast<uint16_t>(y * BYTES_PER_ROW);
    uint16_t first = static_cast<uint16_t>(row + (static_cast<uint16_t>(x0) >> PIXEL_SHIFT));
    uint16_t last = static_cast<uint16_t>(row + (static_cast<uint16_t>(x1) >> PIXEL_SHIFT));
    for (uint16_t offset = first;; ++offset) {
        uint8_t mask = ALL_PIXELS;
        if (offset == first) mask = static_cast<uint8_t>(ALL_PIXELS >> (x0 & PIXEL_IN_BYTE));
        if (offset == last) mask &= static_cast<uint8_t>(ALL_PIXELS << (PIXEL_IN_BYTE - (x1 & PIXEL_IN_BYTE)));
        (void)pc_peek8(SEG_VGA_GRAPHICS, offset);  // the latches keep the pixels outside the mask
        pc_poke8(SEG_VGA_GRAPHICS, offset, mask);
        if (offset == last) break;
    }
    graphics_controller(VGA_GRAPHICS_MODE, WRITE_MODE_0);
}

void pc_graphics_pixel(int16_t x, int16_t y, uint8_t colour) { pc_graphics_span(x, x, y, colour); }
