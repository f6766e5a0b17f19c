// KEYS.COM: puts BIOS key words into the keyboard buffer for the program run
// after it. Each word on the command line is one key word in hex, scan code
// in the high byte and character in the low one: "KEYS 1C0D 011B" stores
// Enter, then Esc. The BIOS buffer holds 15 words at most.
//
// Exit status: 0 all stored, 1 a word is not hex or the buffer was full.
#include "platform/pc.h"
#include "platform/program.h"
#include "tests/dos/support/hex_argument.h"

namespace {

constexpr uint8_t KEYBOARD_STORE = 0x05;  // INT 16h AH=05h, key word in CX
constexpr uint8_t STORE_BUFFER_FULL = 0x01;

}  // namespace

int program_main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const int32_t key = parse_hex_argument(argv[i], 4, false);
        if (key < 0) return 1;
        Regs r = pc_regs();
        r.ah = KEYBOARD_STORE;
        r.cx = static_cast<uint16_t>(key);
        pc_interrupt(INT_KEYBOARD, r);
        if (r.al == STORE_BUFFER_FULL) return 1;
    }
    return 0;
}
