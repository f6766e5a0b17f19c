// C++ start-up of a .COM: static constructors, the argument vector, and the
// program's entry routine.
#include "platform/dos/command_tail.h"
#include "platform/dos/dos.h"
#include "platform/pc.h"
#include "platform/program.h"

extern "C" {
extern void (*__init_array_start[])();
extern void (*__init_array_end[])();
[[noreturn]] void dos_start();
}

namespace {

constexpr uint16_t PSP_ENVIRONMENT = 0x2C;
constexpr uint16_t PSP_TAIL_LENGTH = 0x80;
constexpr uint16_t PSP_TAIL = 0x81;
constexpr int TAIL_CAPACITY = 127;
constexpr int MAX_WORDS = 40;
constexpr int NAME_CAPACITY = 80;

char tail_copy[TAIL_CAPACITY + 2];
char program_name[NAME_CAPACITY];
char* argument_vector[MAX_WORDS + 2];

// argv[0]: the program's path behind the environment strings.
void read_program_name() {
    uint16_t env = pc_peek16(dos_data_segment(), PSP_ENVIRONMENT);
    uint16_t at = 0;
    // The strings end with an empty one; a word count follows, then the path.
    while (at < 0x7FF0 && (pc_peek8(env, at) != 0 || pc_peek8(env, at + 1) != 0)) ++at;
    at += 2;
    if (pc_peek16(env, at) == 0) return;
    at += 2;
    for (int i = 0; i < NAME_CAPACITY - 1; ++i) {
        char c = static_cast<char>(pc_peek8(env, at + i));
        program_name[i] = c;
        if (c == '\0') break;
    }
}

}  // namespace

void dos_start() {
    for (void (**ctor)() = __init_array_start; ctor != __init_array_end; ++ctor) (*ctor)();

    read_program_name();
    uint16_t ds = dos_data_segment();
    int length = pc_peek8(ds, PSP_TAIL_LENGTH);
    if (length > TAIL_CAPACITY) length = TAIL_CAPACITY;
    for (int i = 0; i < length; ++i) tail_copy[i] = static_cast<char>(pc_peek8(ds, PSP_TAIL + i));

    argument_vector[0] = program_name;
    int words = split_command_tail(tail_copy, length, argument_vector + 1, MAX_WORDS);
    argument_vector[words + 1] = nullptr;

    int status = program_main(words + 1, argument_vector);

    Regs r = pc_regs();
    r.ax = static_cast<uint16_t>(0x4C00 | (status & 0xFF));
    pc_interrupt(INT_DOS, r);
    for (;;) {
    }
}

// Written by crt0.S on an 8086 or 286, with DOS function 09h.
extern "C" const char old_cpu_message[] = "Dieses Programm ben\x94tigt einen 386er Prozessor!\r\n$";
