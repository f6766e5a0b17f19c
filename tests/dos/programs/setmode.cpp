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
#include "tests/dos/support/hex_argument.h"
#include "vga/vga_bios.h"

int program_main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 1;
    const int32_t mode = parse_hex_argument(argv[1], 2, true);
    const int32_t attribute = argc == 3 ? parse_hex_argument(argv[2], 2, true) : 0;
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
