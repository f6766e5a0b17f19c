// PALREG.COM: sets one attribute palette register through the BIOS, INT 10h
// AX=1000h, so an emulator test can put the palette registers into a state
// that no KROMAT command makes. "PALREG 6 3F" sets register 6 to 3Fh; both
// numbers in hex. Register 11h is the overscan register.
//
// Exit status: 0 done, 1 wrong arguments.
#include "platform/pc.h"
#include "platform/program.h"
#include "tests/dos/support/hex_argument.h"
#include "vga/vga_bios.h"

int program_main(int argc, char** argv) {
    if (argc != 3) return 1;
    const int32_t reg = parse_hex_argument(argv[1], 2, false);
    const int32_t value = parse_hex_argument(argv[2], 2, false);
    if (reg < 0 || value < 0) return 1;
    Regs r = pc_regs();
    r.ah = VIDEO_PALETTE;
    r.al = PALETTE_SET_REGISTER;
    r.bl = static_cast<uint8_t>(reg);
    r.bh = static_cast<uint8_t>(value);
    pc_interrupt(INT_VIDEO, r);
    return 0;
}
