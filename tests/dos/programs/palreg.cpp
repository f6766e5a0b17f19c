// PALREG.COM: sets one attribute palette register through the BIOS, INT 10h
// AX=1000h, so an emulator test can put the palette registers into a state
// that no KROMAT command makes. "PALREG 6 3F" sets register 6 to 3Fh; both
// numbers in hex. Register 11h is the overscan register.
//
// Exit status: 0 done, 1 wrong arguments.
#include "platform/pc.h"
#include "platform/program.h"
#include "vga/vga_bios.h"

namespace {

// The value of a hex byte of 1 or 2 digits, or -1.
int16_t parse_hex_byte(const char* text) {
    int16_t value = 0;
    int digits = 0;
    for (; *text != '\0'; ++text, ++digits) {
        const char c = *text;
        int16_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<int16_t>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<int16_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<int16_t>(c - 'A' + 10);
        else return -1;
        value = static_cast<int16_t>(value * 16 + digit);
    }
    return digits >= 1 && digits <= 2 ? value : -1;
}

}  // namespace

int program_main(int argc, char** argv) {
    if (argc != 3) return 1;
    const int16_t reg = parse_hex_byte(argv[1]);
    const int16_t value = parse_hex_byte(argv[2]);
    if (reg < 0 || value < 0) return 1;
    Regs r = pc_regs();
    r.ah = VIDEO_PALETTE;
    r.al = PALETTE_SET_REGISTER;
    r.bl = static_cast<uint8_t>(reg);
    r.bh = static_cast<uint8_t>(value);
    pc_interrupt(INT_VIDEO, r);
    return 0;
}
