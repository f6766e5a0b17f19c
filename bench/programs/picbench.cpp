// PICBENCH.COM: a benchmark, not a test. Draws the test picture K times
// with the graphics layer over the planar backend, then the same picture
// (the very same shapes, every pixel of every rectangle) M times through the
// BIOS pixel write INT 10h AH=0Ch, timing both with the BIOS tick count at
// 40:6Ch, and prints the two tick counts.
//
//   PICBENCH K M
//
// The BIOS version is the graphics layer compiled a second time into a
// namespace of its own, with its backend calls renamed to the BIOS
// pixel loop below; so both versions draw exactly the same pixels. A third
// copy drops its rectangles, for the time the layer itself takes (K pictures).
#include <stdint.h>

#include "cli/messages.h"
#include "platform/dos_services.h"
#include "platform/pc.h"
#include "platform/program.h"
#include "screen/graphics.h"
#include "screen/test_image.h"
#include "vga/vga_bios.h"

namespace {

constexpr uint8_t VIDEO_WRITE_PIXEL = 0x0C;
constexpr uint16_t BDA_TIMER_TICKS = 0x6C;

void bios_fill(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t colour) {
    for (int16_t y = y0; y <= y1; ++y) {
        for (int16_t x = x0; x <= x1; ++x) {
            Regs r = pc_regs();
            r.ah = VIDEO_WRITE_PIXEL;
            r.al = colour;
            r.cx = static_cast<uint16_t>(x);
            r.dx = static_cast<uint16_t>(y);
            pc_interrupt(INT_VIDEO, r);
        }
    }
}

// For the share of the layer itself: rectangles computed and dropped.
volatile int16_t dropped_x;  // keeps the layer's work from being optimised away
void no_fill(int16_t x0, int16_t, int16_t x1, int16_t, uint8_t) { dropped_x = static_cast<int16_t>(x0 + x1); }

void nothing_held_back() {}

uint32_t ticks() {
    return pc_peek16(SEG_BIOS_DATA, BDA_TIMER_TICKS) |
           static_cast<uint32_t>(pc_peek16(SEG_BIOS_DATA, BDA_TIMER_TICKS + 2)) << 16;
}

// Waits for the start of a tick, so each measurement starts on its edge.
uint32_t next_tick() {
    uint32_t now = ticks();
    while (ticks() == now) {
    }
    return ticks();
}

int16_t parse_count(const char* text) {
    int16_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = static_cast<int16_t>(value * 10 + (*text - '0'));
    return value;
}

}  // namespace

#define pc_graphics_fill bios_fill
#define pc_graphics_done nothing_held_back
#define registerfarbgidriver bios_registerfarbgidriver  // its argument's type would find the global one too
namespace through_bios {
#include "screen/graphics.cpp"
#include "screen/test_image.cpp"
}  // namespace through_bios
#undef pc_graphics_fill
#undef registerfarbgidriver

#define pc_graphics_fill no_fill
#define registerfarbgidriver no_registerfarbgidriver
namespace layer_only {
#include "screen/graphics.cpp"
#include "screen/test_image.cpp"
}  // namespace layer_only
#undef pc_graphics_fill
#undef pc_graphics_done
#undef registerfarbgidriver

int program_main(int argc, char** argv) {
    if (argc < 3) return 1;
    int16_t planar_pictures = parse_count(argv[1]);
    int16_t bios_pictures = parse_count(argv[2]);
    messages_start();

    int16_t driver = VGA;
    int16_t mode = VGAHI;
    initgraph(&driver, &mode, "");
    if (driver < 0) return 1;

    uint32_t start = next_tick();
    for (int16_t i = 0; i < planar_pictures; ++i) draw_test_image();
    uint32_t planar_ticks = ticks() - start;

    start = next_tick();
    for (int16_t i = 0; i < bios_pictures; ++i) through_bios::draw_test_image();
    uint32_t bios_ticks = ticks() - start;

    start = next_tick();
    for (int16_t i = 0; i < planar_pictures; ++i) layer_only::draw_test_image();
    uint32_t layer_ticks = ticks() - start;

    closegraph();
    show_message("planar %d pictures %d ticks\n", planar_pictures, static_cast<int>(planar_ticks));
    show_message("layer alone %d pictures %d ticks\n", planar_pictures, static_cast<int>(layer_ticks));
    show_message("bios %d pictures %d ticks\n", bios_pictures, static_cast<int>(bios_ticks));
    end_program(0);
}
