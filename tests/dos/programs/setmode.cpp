// SETMODE.COM: sets a video mode through the BIOS, INT 10h AH=00h. The one
// argument is the mode number in hex, as modes are usually written, with or
// without a trailing h: "SETMODE 3" for 80x25 text, "SETMODE 12" or
// "SETMODE 12h" for 640x480x16.
//
// Exit status: 0 done, 1 no argument or not a hex byte.
#include "platform/pc.h"
#include "platform/program.h"
#include "vga/vga_bios.h"

namespace {

// The value of a hex byte of 1 or 2 digits with an optional 'h', or -1.
int16_t parse_mode(const char* text) {
    int16_t value = 0;
    int digits = 0;
    for (; *text != '\0'; ++text) {
        const char c = *text;
        if ((c == 'h' || c == 'H') && text[1] == '\0' && digits > 0) break;
        int16_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<int16_t>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<int16_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<int16_t>(c - 'A' + 10);
        else return -1;
        value = static_cast<int16_t>(value * 16 + digit);
        ++digits;
    }
    return digits >= 1 && digits <= 2 ? value : -1;
}

}  // namespace

int program_main(int argc, char** argv) {
    if (argc != 2) return 1;
    const int16_t mode = parse_mode(argv[1]);
    if (mode < 0) return 1;
    Regs r = pc_regs();
    r.ah = VIDEO_SET_MODE;
    r.al = static_cast<uint8_t>(mode);
    pc_interrupt(INT_VIDEO, r);
    return 0;
}
