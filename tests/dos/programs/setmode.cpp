// SETMODE.COM: sets a video mode through the BIOS, INT 10h AH=00h. The
// argument is the mode number in hex, as modes are usually written, with or
// without a trailing h: "SETMODE 3" for 80x25 text, "SETMODE 12" or
// "SETMODE 12h" for 640x480x16. In a text mode a second hex byte clears the
// screen to that attribute (INT 10h AH=06h), so a test can give the cells
// under the cursor colours of its own: "SETMODE 3 9F".
//
// Exit status: 0 done, 1 a missing or bad argument.
#include "platform/pc.h"
#include "platform/program.h"
#include "vga/vga_bios.h"

namespace {

// The value of a hex byte (mode or attribute) of 1 or 2 digits with an optional 'h', or -1.
int16_t parse_hex_byte(const char* text) {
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
    if (argc != 2 && argc != 3) return 1;
    const int16_t mode = parse_hex_byte(argv[1]);
    const int16_t attribute = argc == 3 ? parse_hex_byte(argv[2]) : 0;
    if (mode < 0 || attribute < 0) return 1;
    Regs r = pc_regs();
    r.ah = VIDEO_SET_MODE;
    r.al = static_cast<uint8_t>(mode);
    pc_interrupt(INT_VIDEO, r);
    if (argc == 3) {
        r = pc_regs();
        r.ah = VIDEO_SCROLL_UP;
        r.al = 0;  // 0 lines: clear the window
        r.bh = static_cast<uint8_t>(attribute);
        r.dh = static_cast<uint8_t>(pc_peek8(SEG_BIOS_DATA, BDA_TEXT_ROWS_MINUS_ONE));
        r.dl = static_cast<uint8_t>(pc_peek8(SEG_BIOS_DATA, BDA_TEXT_COLUMNS) - 1);
        pc_interrupt(INT_VIDEO, r);
    }
    return 0;
}
