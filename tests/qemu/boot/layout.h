// What the host and the DOS subset of the qemu test image exchange. The host
// (python/kromat/qemu.py, which writes and reads the same layouts) puts
// a payload on the disk; the boot sector loads it to PAYLOAD_LINEAR. The
// kernel answers on the debug console port with records:
//
//   '@', tag (4 bytes), length (4 bytes, little-endian), data
//
//   CONS  bytes written to the console (handles 1/2 on the console, 02h, 09h, ^C)
//   EXIT  ExitRecord: a program ended
//   STOP  the run ended early: one byte, the EndReason, then a text
//   STAT  the adapter state, laid out as state/state_dump.h (planes in mode 12h)
//   XTRA  ExtraRecord: registers, the DOS functions used, the vector table
//   FILE  a file a program created: 13-byte name, then the contents
//   FAIL  text: something the subset does not serve was asked for
//   DONE  empty: the last record
//
// All values are little-endian; every struct is packed.
#pragma once

#include <stdint.h>

namespace layout {

constexpr uint32_t PAYLOAD_LINEAR = 0x20000;
constexpr char PAYLOAD_MAGIC[8] = {'K', 'R', 'Q', 'E', 'M', 'U', '0', '1'};
constexpr char EXTRA_MAGIC[8] = {'K', 'R', 'Q', 'X', 'T', 'R', 'A', '1'};

constexpr int NAME_SIZE = 13;  // 8.3 and a zero
constexpr int PATH_SIZE = 67;
constexpr int MAX_KEYS = 16;
constexpr int TAIL_AREA = 128;  // PSP:80h..FFh as it is put there

constexpr uint16_t OPTION_STOP_AT_KEY_WAIT = 0x0001;
constexpr uint16_t OPTION_BREAK_ON = 0x0002;

struct [[gnu::packed]] Header {
    char magic[8];
    uint16_t options;
    uint8_t switch_character;
    uint8_t step_count;
    uint16_t watchdog_ticks;  // 0: no watchdog
    uint16_t key_count;       // typed ahead, before the first program
    uint16_t keys[MAX_KEYS];
    uint16_t later_key_count;  // typed one at a time when a read finds none
    uint16_t later_keys[MAX_KEYS];
    uint8_t trigger_function;  // typed when INT 21h AH=trigger_function is
    uint8_t trigger_enabled;   // called for the trigger_call-th time
    uint16_t trigger_call;
    uint16_t trigger_key_count;
    uint16_t trigger_keys[MAX_KEYS];
    uint16_t failing_read;  // the n-th AH=3Fh call fails (0: none)
    uint16_t failing_read_error;
    uint16_t file_count;
    uint16_t reserved;
    uint32_t files_offset;  // from the payload's start
    uint32_t steps_offset;
};

constexpr uint8_t FILE_READ_ONLY = 0x01;

struct [[gnu::packed]] File {
    char name[NAME_SIZE];
    uint8_t flags;
    uint32_t offset;  // from the payload's start
    uint32_t size;
};

struct [[gnu::packed]] Step {
    char program[NAME_SIZE];     // the .COM among the files
    char path[PATH_SIZE];        // its path in the environment block
    uint8_t tail[TAIL_AREA];     // PSP:80h..FFh
    char stdout_name[NAME_SIZE];  // empty: the console
    char stdin_name[NAME_SIZE];   // empty: the console
    uint8_t reserved[2];
};

enum EndReason : uint8_t { END_ALL_RAN = 0, END_KEY_WAIT = 1, END_WATCHDOG = 2, END_KERNEL_FAULT = 3 };

constexpr uint8_t TERMINATION_NORMAL = 0;
constexpr uint8_t TERMINATION_CTRL_C = 1;

struct [[gnu::packed]] ExitRecord {
    uint8_t step;
    uint8_t code;
    uint8_t type;                 // TERMINATION_*
    uint8_t int23_calls;          // how often DOS called INT 23h in this program
    uint32_t int23_at_end;        // offset | segment << 16, before DOS restores it
    uint32_t int23_at_start;      // what the program found (and DOS restores)
};

struct [[gnu::packed]] ExtraRecord {
    char magic[8];
    uint8_t end_reason;
    uint8_t step;
    uint16_t watchdog_ip;
    uint16_t watchdog_cs;
    uint16_t reserved;
    uint8_t sequencer[5];
    uint8_t crtc[25];
    uint8_t graphics[9];
    uint8_t attribute[21];
    uint8_t misc_output;
    uint8_t pel_mask;
    uint8_t feature_control;
    uint8_t reserved2;
    uint8_t dos_functions_used[32];  // bit (ah & 7) of byte ah >> 3
    uint32_t vectors[256];
};

static_assert(sizeof(Header) == 136, "layout is fixed");
static_assert(sizeof(File) == 22, "layout is fixed");
static_assert(sizeof(Step) == 236, "layout is fixed");
static_assert(sizeof(ExitRecord) == 12, "layout is fixed");
static_assert(sizeof(ExtraRecord) == 1136, "layout is fixed");

}  // namespace layout
