// DOTS.COM: writes single pixels through the BIOS (INT 10h AH=0Ch, page 0)
// in the current graphics mode, so the probe's plane dump can be checked
// against pixels placed without the project's own graphics code.
//
//   DOTS x y colour [x y colour ...]      (decimal)
//
// Exit status: 0 done, 1 a missing or bad number.
#include "platform/pc.h"
#include "platform/program.h"

namespace {

constexpr uint8_t VIDEO_WRITE_PIXEL = 0x0C;

// A decimal number 0..65535, or -1.
int32_t parse_decimal(const char* text) {
    int32_t value = 0;
    if (*text == '\0') return -1;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') return -1;
        value = value * 10 + (*text - '0');
        if (value > 0xFFFF) return -1;
    }
    return value;
}

}  // namespace

int program_main(int argc, char** argv) {
    if (argc < 4 || (argc - 1) % 3 != 0) return 1;
    for (int i = 1; i + 2 < argc; i += 3) {
        const int32_t x = parse_decimal(argv[i]);
        const int32_t y = parse_decimal(argv[i + 1]);
        const int32_t colour = parse_decimal(argv[i + 2]);
        if (x < 0 || y < 0 || colour < 0 || colour > 0xFF) return 1;
        Regs r = pc_regs();
        r.ah = VIDEO_WRITE_PIXEL;
        r.al = static_cast<uint8_t>(colour);
        r.bh = 0;
        r.cx = static_cast<uint16_t>(x);
        r.dx = static_cast<uint16_t>(y);
        pc_interrupt(INT_VIDEO, r);
    }
    return 0;
}
