// The DOS subset of the qemu test image: runs the programs that the payload
// names, one after another, each at a PSP as MS-DOS builds it, serves the
// INT 21h functions our programs use the way MS-DOS does where a program can
// tell, and afterwards reads the adapter state back through the VGA ports
// and sends it to the host on the debug console (records: layout.h).
//
// Anything it does not serve is reported as a failure of the run, never
// answered quietly.
#include <stddef.h>
#include <stdint.h>

#include "platform/dos/dos.h"
#include "platform/pc.h"
#include "tests/dos/support/vga_registers.h"
#include "tests/qemu/boot/layout.h"
#include "state/state_dump.h"

using namespace layout;

// ------------------------------------------------------------ asm interface
struct DosFrame {
    uint16_t ax, bx, cx, dx, si, di, bp, ds, es, flags, ip, cs;
};

extern "C" {
DosFrame dos_frame;
DosFrame dos_entry_frame;
uint32_t int23_call_vector;
uint32_t bios_int16;
uint32_t bios_int08;
uint32_t watchdog_ticks_left;
uint8_t break_flagged;
uint8_t exit_code;
uint8_t exit_type;
extern uint16_t watchdog_ip, watchdog_cs, unserved_ax;
extern uint8_t unserved_vector;

void exec_program(uint16_t psp_segment);
void debug_write(const void* bytes, uint16_t count);
void debug_write_far(uint16_t segment, uint16_t offset, uint16_t count);
void kernel_intcall(Regs* r, uint8_t vector);

void int08_entry();
void int16_entry();
void int1b_entry();
void int20_entry();
void int21_entry();
void int23_default();
void int24_default();
void unserved_25();
void unserved_26();
void unserved_27();
void unserved_29();
void unserved_2F();
void unserved_33();
void unserved_67();
void unserved_cpm_call();

[[noreturn]] void kernel_main();
uint8_t dos_dispatch();
void keyboard_empty_at_read();
[[noreturn]] void watchdog_fired();
void unserved_interrupt();
}

void pc_interrupt(uint8_t vector, Regs& r) { kernel_intcall(&r, vector); }

namespace {

constexpr uint8_t ACTION_RETURN = 0;
constexpr uint8_t ACTION_CTRL_C = 1;
constexpr uint8_t ACTION_TERMINATE = 2;

constexpr uint16_t KERNEL_SEGMENT = 0x1000;
constexpr uint16_t ENVIRONMENT_SEGMENT = 0x5F00;
constexpr uint16_t PSP_SEGMENT = 0x6000;
constexpr uint32_t CREATED_FILES_LINEAR = 0x70000;
constexpr uint32_t CREATED_FILE_CAPACITY = 0x4000;
constexpr int MAX_CREATED_FILES = 8;
constexpr uint16_t COM_LOAD_OFFSET = 0x100;
constexpr uint16_t COM_MAX_SIZE = 0xFF00 - 0x200;  // room for a stack

constexpr uint16_t PORT_DEBUG_EXIT = 0xF4;
constexpr uint8_t KEY_CTRL_C = 0x03;
constexpr uint16_t KEY_WORD_CTRL_BREAK = 0x0000;

// INT 21h error codes
constexpr uint16_t ERROR_INVALID_FUNCTION = 0x01;
constexpr uint16_t ERROR_FILE_NOT_FOUND = 0x02;
constexpr uint16_t ERROR_TOO_MANY_OPEN = 0x04;
constexpr uint16_t ERROR_ACCESS_DENIED = 0x05;
constexpr uint16_t ERROR_INVALID_HANDLE = 0x06;
constexpr uint16_t ERROR_INVALID_ACCESS = 0x0C;

// BIOS services the kernel makes
constexpr uint8_t VIDEO_SET_MODE = 0x00;
constexpr uint8_t VIDEO_TELETYPE = 0x0E;
constexpr uint8_t VIDEO_FONT = 0x11;
constexpr uint8_t FONT_INFORMATION = 0x30;
constexpr uint8_t FONT_ROM_8X16 = 0x06;
constexpr uint8_t KEYBOARD_READ = 0x00;
constexpr uint8_t KEYBOARD_STATUS = 0x01;
constexpr uint8_t KEYBOARD_STORE = 0x05;
constexpr uint8_t TEXT_MODE_80X25 = 0x03;
constexpr uint8_t MONO_TEXT_MODE = 0x07;
constexpr uint16_t SEG_MONO_TEXT = 0xB000;
constexpr uint16_t BDA_MEMORY_KB = 0x13;

// VGA ports read back at the end (index/data pairs from platform/pc.h)
constexpr uint16_t PORT_ATTRIBUTE_INDEX = 0x3C0;
constexpr uint16_t PORT_ATTRIBUTE_READ = 0x3C1;
constexpr uint16_t PORT_MISC_OUTPUT_READ = 0x3CC;
constexpr uint16_t PORT_FEATURE_CONTROL_READ = 0x3CA;
constexpr uint16_t PORT_PEL_MASK = 0x3C6;
constexpr uint16_t PORT_DAC_READ_INDEX = 0x3C7;
constexpr uint16_t PORT_DAC_DATA = 0x3C9;
constexpr uint8_t ATTRIBUTE_PALETTE_ACCESS_DONE = 0x20;
constexpr uint8_t ATTRIBUTE_OVERSCAN = 0x11;
constexpr uint16_t INPUT_STATUS_OFFSET = 6;  // from the CRTC index port

// Device information words (AX=4400h), as MS-DOS reports them.
constexpr uint16_t DEVICE_CON_INFO = 0x80D3;
constexpr uint16_t DEVICE_NUL_INFO = 0x80C4;
constexpr uint16_t DEVICE_PRN_INFO = 0xA0C0;
constexpr uint16_t DEVICE_AUX_INFO = 0x80C0;
constexpr uint16_t FILE_INFO_DRIVE_C = 0x0002;
constexpr uint16_t FILE_INFO_NOT_WRITTEN = 0x0040;

constexpr uint8_t DOS_VERSION_MAJOR = 5;
constexpr uint8_t DOS_OEM_MICROSOFT = 0xFF;

// ------------------------------------------------------------ far memory
uint8_t linear_peek(uint32_t address) {
    return pc_peek8(static_cast<uint16_t>(address >> 4), static_cast<uint16_t>(address & 0xF));
}

void linear_poke(uint32_t address, uint8_t value) {
    pc_poke8(static_cast<uint16_t>(address >> 4), static_cast<uint16_t>(address & 0xF), value);
}

void linear_read(uint32_t address, void* to, uint32_t count) {
    uint8_t* bytes = static_cast<uint8_t*>(to);
    for (uint32_t i = 0; i < count; ++i) bytes[i] = linear_peek(address + i);
}

uint32_t vector(uint8_t number) {
    return pc_peek16(0, static_cast<uint16_t>(number * 4)) |
           static_cast<uint32_t>(pc_peek16(0, static_cast<uint16_t>(number * 4 + 2))) << 16;
}

void set_vector(uint8_t number, uint32_t far_pointer) {
    asm volatile("cli");
    pc_poke16(0, static_cast<uint16_t>(number * 4), static_cast<uint16_t>(far_pointer));
    pc_poke16(0, static_cast<uint16_t>(number * 4 + 2), static_cast<uint16_t>(far_pointer >> 16));
    asm volatile("sti");
}

uint32_t kernel_pointer(void (*entry)()) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(entry) & 0xFFFF) | static_cast<uint32_t>(KERNEL_SEGMENT) << 16;
}

size_t text_length(const char* text) {
    size_t n = 0;
    while (text[n] != '\0') ++n;
    return n;
}

// ------------------------------------------------------------ records
void record_header(const char tag[5], uint32_t length) {
    uint8_t header[9] = {'@', static_cast<uint8_t>(tag[0]), static_cast<uint8_t>(tag[1]),
                         static_cast<uint8_t>(tag[2]), static_cast<uint8_t>(tag[3]),
                         static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                         static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    debug_write(header, sizeof header);
}

void record(const char tag[5], const void* data, uint16_t length) {
    record_header(tag, length);
    if (length != 0) debug_write(data, length);
}

// A text record from pieces; hex bytes written as two digits.
char text_buffer[160];
size_t text_used;

void text_start() { text_used = 0; }

void text_add(const char* piece) {
    while (*piece != '\0' && text_used < sizeof text_buffer) text_buffer[text_used++] = *piece++;
}

void text_hex(uint32_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        const char digit = "0123456789ABCDEF"[(value >> shift) & 0xF];
        if (text_used < sizeof text_buffer) text_buffer[text_used++] = digit;
    }
}

void text_send(const char tag[5]) { record(tag, text_buffer, static_cast<uint16_t>(text_used)); }

// ------------------------------------------------------------ configuration
Header config;
File files[64];
int file_count;
Step step;
int current_step;

struct CreatedFile {
    char name[NAME_SIZE];
    bool used;
    uint32_t size;
};
CreatedFile created[MAX_CREATED_FILES];

uint8_t functions_used[32];
uint16_t trigger_calls;
int later_key_next;
uint16_t read_calls;
uint8_t int23_calls;
uint8_t pending_scan_code;
uint16_t last_exit;  // AH=4Dh: code | type << 8

// ------------------------------------------------------------ names
enum Kind : uint8_t { FREE, CON, NUL, PRN, AUX, PACKED, CREATED };

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The file's own name, upper case, without drive and directories.
void base_name(uint16_t segment, uint16_t offset, char out[NAME_SIZE]) {
    char full[80];
    int n = 0;
    for (; n < 79; ++n) {
        full[n] = pc_peek8(segment, static_cast<uint16_t>(offset + n));
        if (full[n] == '\0') break;
    }
    full[n] = '\0';
    int start = 0;
    for (int i = 0; i < n; ++i) {
        if (full[i] == '\\' || full[i] == '/' || full[i] == ':') start = i + 1;
    }
    int k = 0;
    for (int i = start; i < n && k < NAME_SIZE - 1; ++i) out[k++] = upper(full[i]);
    while (k < NAME_SIZE) out[k++] = '\0';  // the whole field, as it goes to the host
}

bool same_name(const char* a, const char* b) {
    for (int i = 0; i < NAME_SIZE; ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
        if (a[i] == '\0') return true;
    }
    return true;
}

// CON, NUL, PRN, AUX (and LPTn, COMn), with or without an extension, as DOS
// finds its devices in any directory.
Kind device_kind(const char* name) {
    char stem[NAME_SIZE];
    int k = 0;
    for (; name[k] != '\0' && name[k] != '.' && k < NAME_SIZE - 1; ++k) stem[k] = name[k];
    stem[k] = '\0';
    struct Device {
        const char* name;
        Kind kind;
    };
    static const Device devices[] = {{"CON", CON},   {"NUL", NUL},   {"PRN", PRN},   {"AUX", AUX},
                                     {"LPT1", PRN},  {"LPT2", PRN},  {"LPT3", PRN},  {"COM1", AUX},
                                     {"COM2", AUX},  {"COM3", AUX},  {"COM4", AUX}};
    for (const Device& d : devices) {
        if (same_name(stem, d.name)) return d.kind;
    }
    return FREE;
}

int find_packed(const char* name) {
    for (int i = 0; i < file_count; ++i) {
        if (same_name(files[i].name, name)) return i;
    }
    return -1;
}

int find_created(const char* name) {
    for (int i = 0; i < MAX_CREATED_FILES; ++i) {
        if (created[i].used && same_name(created[i].name, name)) return i;
    }
    return -1;
}

// ------------------------------------------------------------ handles
constexpr int MAX_HANDLES = 20;
constexpr uint8_t MODE_READ = 0;
constexpr uint8_t MODE_WRITE = 1;
constexpr uint8_t MODE_READ_WRITE = 2;

struct Handle {
    Kind kind;
    uint8_t index;
    uint8_t mode;
    bool written;
    uint32_t position;
};
Handle handles[MAX_HANDLES];

constexpr uint16_t STDIN = 0, STDOUT = 1, STDERR = 2, STDAUX = 3, STDPRN = 4;

int free_handle() {
    for (int h = STDPRN + 1; h < MAX_HANDLES; ++h) {
        if (handles[h].kind == FREE) return h;
    }
    return -1;
}

int create_file(const char* name) {
    int slot = find_created(name);
    if (slot < 0) {
        for (int i = 0; i < MAX_CREATED_FILES && slot < 0; ++i) {
            if (!created[i].used) slot = i;
        }
        if (slot < 0) return -1;
        created[slot].used = true;
        for (int i = 0; i < NAME_SIZE; ++i) created[slot].name[i] = name[i];
    }
    created[slot].size = 0;
    return slot;
}

uint32_t created_base(int slot) { return CREATED_FILES_LINEAR + static_cast<uint32_t>(slot) * CREATED_FILE_CAPACITY; }

// ------------------------------------------------------------ console
void console_out(uint8_t c) {
    Regs r = pc_regs();
    r.ah = VIDEO_TELETYPE;
    r.al = c;
    r.bh = pc_peek8(SEG_BIOS_DATA, BDA_ACTIVE_PAGE);
    r.bl = 0x07;
    pc_interrupt(INT_VIDEO, r);
}

// Console output from the program's memory: to the screen through the
// BIOS teletype and, in pieces, to the host.
void console_write_far(uint16_t segment, uint16_t offset, uint16_t count) {
    uint8_t piece[128];
    uint16_t done = 0;
    while (done < count) {
        const uint16_t left = static_cast<uint16_t>(count - done);
        const uint16_t n = left < sizeof piece ? left : static_cast<uint16_t>(sizeof piece);
        for (uint16_t i = 0; i < n; ++i) piece[i] = pc_peek8(segment, static_cast<uint16_t>(offset + done + i));
        for (uint16_t i = 0; i < n; ++i) console_out(piece[i]);
        record("CONS", piece, n);
        done = static_cast<uint16_t>(done + n);
    }
}

void console_write_text(const char* text) {
    const uint16_t n = static_cast<uint16_t>(text_length(text));
    for (uint16_t i = 0; i < n; ++i) console_out(static_cast<uint8_t>(text[i]));
    record("CONS", text, n);
}

// ------------------------------------------------------------ keyboard
Regs keyboard(uint8_t function, uint16_t cx = 0) {
    Regs r = pc_regs();
    r.ah = function;
    r.cx = cx;
    pc_interrupt(INT_KEYBOARD, r);
    return r;
}

constexpr uint16_t FLAG_CARRY = 0x0001;
constexpr uint16_t FLAG_ZERO = 0x0040;

bool key_waiting(uint16_t* word) {
    Regs r = keyboard(KEYBOARD_STATUS);
    if (r.flags & FLAG_ZERO) return false;
    *word = r.ax;
    return true;
}

void type_key(uint16_t word) {
    Regs r = keyboard(KEYBOARD_STORE, word);
    if (r.al != 0) {
        text_start();
        text_add("keyboard buffer full: key ");
        text_hex(word, 4);
        text_add(" lost");
        text_send("FAIL");
    }
}

// MS-DOS's Ctrl-C check: a Ctrl-C (or the Ctrl-Break key word) waiting at
// the head of the keyboard buffer, or a Ctrl-Break flagged through INT 1Bh,
// is taken out and reported.
bool ctrl_c_waiting() {
    if (break_flagged) {
        break_flagged = 0;
        return true;
    }
    uint16_t word;
    if (!key_waiting(&word)) return false;
    if ((word & 0xFF) != KEY_CTRL_C && word != KEY_WORD_CTRL_BREAK) return false;
    keyboard(KEYBOARD_READ);
    return true;
}

// What DOS does before it calls INT 23h: "^C" and a new line on the
// console; the call itself is made by the entry code on the program's stack.
uint8_t ctrl_c() {
    console_write_text("^C\r\n");
    int23_call_vector = vector(0x23);
    if (int23_calls < 0xFF) ++int23_calls;
    return ACTION_CTRL_C;
}

// ------------------------------------------------------------ state dump
uint8_t state[STATE_BASE_SIZE];
ExtraRecord extra;
uint16_t rom_font_segment;
uint16_t rom_font_offset;

uint16_t crtc_port() { return pc_peek16(SEG_BIOS_DATA, BDA_CRTC_PORT); }

// Attribute controller registers 0..count-1 through 3C0h/3C1h: the input
// status read puts the flip-flop on the index; bit 5 of the index is set
// again at the end, so the screen shows as the program left it.
void read_attributes(uint8_t* out, uint8_t count) {
    const uint16_t status = static_cast<uint16_t>(crtc_port() + INPUT_STATUS_OFFSET);
    for (uint8_t i = 0; i < count; ++i) {
        port_in8(status);
        port_out8(PORT_ATTRIBUTE_INDEX, i);
        out[i] = port_in8(PORT_ATTRIBUTE_READ);
    }
    port_in8(status);
    port_out8(PORT_ATTRIBUTE_INDEX, ATTRIBUTE_PALETTE_ACCESS_DONE);
}

void read_state() {
    for (size_t i = 0; i < STATE_BASE_SIZE; ++i) state[i] = 0;
    for (uint16_t i = 0; i < STATE_BDA_SIZE; ++i) state[STATE_BDA_OFFSET + i] = pc_peek8(SEG_BIOS_DATA, i);
    const uint8_t mode = state[STATE_BDA_OFFSET + BDA_VIDEO_MODE];
    uint8_t flags = rom_font_segment != 0 ? STATE_FLAG_FONT : 0;
    if (mode == STATE_PLANAR_MODE) flags |= STATE_FLAG_PLANES;
    state_write_header(state, read_indexed(PORT_VGA_SEQUENCER_INDEX, VGA_SEQUENCER_CLOCKING_MODE), flags);

    port_out8(PORT_DAC_READ_INDEX, 0);
    for (size_t i = 0; i < STATE_DAC_SIZE; ++i) state[STATE_DAC_OFFSET + i] = port_in8(PORT_DAC_DATA);

    uint8_t attributes[21];
    read_attributes(attributes, sizeof attributes);
    for (int i = 0; i < 16; ++i) state[STATE_PALETTE_OFFSET + i] = attributes[i];
    state[STATE_PALETTE_OFFSET + STATE_OVERSCAN_INDEX] = attributes[ATTRIBUTE_OVERSCAN];

    const uint16_t segment = mode == MONO_TEXT_MODE ? SEG_MONO_TEXT : SEG_COLOUR_TEXT;
    for (uint16_t i = 0; i < state_screen_bytes(state); ++i) state[STATE_SCREEN_OFFSET + i] = pc_peek8(segment, i);

    if (rom_font_segment != 0) {
        for (uint16_t i = 0; i < STATE_FONT_SIZE; ++i)
            state[STATE_FONT_OFFSET + i] = pc_peek8(rom_font_segment, static_cast<uint16_t>(rom_font_offset + i));
    }

    for (size_t i = 0; i < sizeof extra; ++i) reinterpret_cast<uint8_t*>(&extra)[i] = 0;
    for (size_t i = 0; i < sizeof EXTRA_MAGIC; ++i) extra.magic[i] = EXTRA_MAGIC[i];
    for (uint8_t i = 0; i < sizeof extra.sequencer; ++i) extra.sequencer[i] = read_indexed(PORT_VGA_SEQUENCER_INDEX, i);
    for (uint8_t i = 0; i < sizeof extra.crtc; ++i) extra.crtc[i] = read_indexed(crtc_port(), i);
    for (uint8_t i = 0; i < sizeof extra.graphics; ++i) extra.graphics[i] = read_indexed(PORT_VGA_GRAPHICS_INDEX, i);
    for (uint8_t i = 0; i < sizeof extra.attribute; ++i) extra.attribute[i] = attributes[i];
    extra.misc_output = port_in8(PORT_MISC_OUTPUT_READ);
    extra.pel_mask = port_in8(PORT_PEL_MASK);
    extra.feature_control = port_in8(PORT_FEATURE_CONTROL_READ);
    for (size_t i = 0; i < sizeof functions_used; ++i) extra.dos_functions_used[i] = functions_used[i];
    for (int i = 0; i < 256; ++i) extra.vectors[i] = vector(static_cast<uint8_t>(i));
}

// The four planes straight from video memory, read map by read map in
// read mode 0.
void send_planes() {
    const uint8_t saved_map = read_indexed(PORT_VGA_GRAPHICS_INDEX, VGA_GRAPHICS_READ_MAP_SELECT);
    const uint8_t saved_mode = read_indexed(PORT_VGA_GRAPHICS_INDEX, VGA_GRAPHICS_MODE);
    write_indexed(PORT_VGA_GRAPHICS_INDEX, VGA_GRAPHICS_MODE,
                  static_cast<uint8_t>(saved_mode & ~VGA_GRAPHICS_MODE_READ_COMPARE));
    for (uint8_t plane = 0; plane < STATE_PLANE_COUNT; ++plane) {
        write_indexed(PORT_VGA_GRAPHICS_INDEX, VGA_GRAPHICS_READ_MAP_SELECT, plane);
        debug_write_far(SEG_VGA_GRAPHICS, 0, STATE_PLANE_SIZE);
    }
    write_indexed(PORT_VGA_GRAPHICS_INDEX, VGA_GRAPHICS_MODE, saved_mode);
    write_indexed(PORT_VGA_GRAPHICS_INDEX, VGA_GRAPHICS_READ_MAP_SELECT, saved_map);
}

[[noreturn]] void finish_run(EndReason reason, const char* why) {
    asm volatile("cli");
    if (reason != END_ALL_RAN) {
        const uint16_t length = static_cast<uint16_t>(text_length(why));
        record_header("STOP", 1u + length);
        debug_write(&reason, 1);
        debug_write(why, length);
    }
    read_state();
    extra.end_reason = reason;
    extra.step = static_cast<uint8_t>(current_step);
    extra.watchdog_ip = watchdog_ip;
    extra.watchdog_cs = watchdog_cs;
    const bool planes = (state[STATE_FLAGS_OFFSET] & STATE_FLAG_PLANES) != 0;
    record_header("STAT", STATE_BASE_SIZE + (planes ? STATE_PLANE_COUNT * STATE_PLANE_SIZE : 0));
    debug_write(state, STATE_BASE_SIZE);
    if (planes) send_planes();
    record("XTRA", &extra, sizeof extra);
    for (int i = 0; i < MAX_CREATED_FILES; ++i) {
        if (!created[i].used) continue;
        record_header("FILE", NAME_SIZE + created[i].size);
        debug_write(created[i].name, NAME_SIZE);
        const uint32_t base = created_base(i);
        debug_write_far(static_cast<uint16_t>(base >> 4), 0, static_cast<uint16_t>(created[i].size));
    }
    record("DONE", nullptr, 0);
    port_out8(PORT_DEBUG_EXIT, 0);
    for (;;) asm volatile("hlt");
}

// ------------------------------------------------------------ INT 21h
DosFrame& f = dos_frame;

uint8_t ah() { return static_cast<uint8_t>(f.ax >> 8); }
uint8_t al() { return static_cast<uint8_t>(f.ax); }
void set_al(uint8_t v) { f.ax = static_cast<uint16_t>((f.ax & 0xFF00) | v); }
void ok(uint16_t ax) {
    f.ax = ax;
    f.flags = static_cast<uint16_t>(f.flags & ~FLAG_CARRY);
}
void ok() { f.flags = static_cast<uint16_t>(f.flags & ~FLAG_CARRY); }
void error(uint16_t code) {
    f.ax = code;
    f.flags |= FLAG_CARRY;
}

uint8_t unsupported(const char* what) {
    text_start();
    text_add("unsupported INT 21h AH=");
    text_hex(ah(), 2);
    text_add("h AL=");
    text_hex(al(), 2);
    text_add("h");
    if (*what != '\0') {
        text_add(": ");
        text_add(what);
    }
    text_send("FAIL");
    error(ERROR_INVALID_FUNCTION);
    return ACTION_RETURN;
}

void stop_or_wait_for_a_key() {
    if (later_key_next < config.later_key_count) {
        type_key(config.later_keys[later_key_next++]);
        return;
    }
    if (config.options & OPTION_STOP_AT_KEY_WAIT) finish_run(END_KEY_WAIT, "the program waits for a key");
}

// The next character from the keyboard (CON): an extended key gives 00h
// and then its scan code, as DOS hands them on.
uint8_t read_keyboard() {
    if (pending_scan_code != 0) {
        const uint8_t c = pending_scan_code;
        pending_scan_code = 0;
        return c;
    }
    Regs r = keyboard(KEYBOARD_READ);  // through our INT 16h: may stop here
    if (r.al == 0) pending_scan_code = r.ah;
    return r.al;
}

// The next byte of the standard input: a key, or the redirected file's
// next byte. False at the end of a redirected file.
bool read_standard_input(uint8_t* c) {
    Handle& in = handles[STDIN];
    if (in.kind == PACKED) {
        const File& file = files[in.index];
        if (in.position >= file.size) return false;
        *c = linear_peek(PAYLOAD_LINEAR + file.offset + in.position);
        ++in.position;
        return true;
    }
    *c = read_keyboard();
    return true;
}

uint8_t read_character(bool check_ctrl_c) {
    uint8_t c = 0;
    if (!read_standard_input(&c)) {
        text_start();
        text_add("read past the end of the redirected standard input");
        text_send("FAIL");
        set_al(0x1A);
        return ACTION_RETURN;
    }
    if (check_ctrl_c && c == KEY_CTRL_C) return ctrl_c();
    set_al(c);
    return ACTION_RETURN;
}

uint8_t input_status() {
    if (ctrl_c_waiting()) return ctrl_c();
    const Handle& in = handles[STDIN];
    bool ready;
    if (in.kind == PACKED) {
        ready = in.position < files[in.index].size;
    } else {
        uint16_t word;
        ready = pending_scan_code != 0 || key_waiting(&word);
    }
    set_al(ready ? 0xFF : 0x00);
    return ACTION_RETURN;
}

uint8_t switch_character() {
    if (al() == 0x00) {
        f.dx = static_cast<uint16_t>((f.dx & 0xFF00) | config.switch_character);
        set_al(0);
    } else if (al() == 0x01) {
        config.switch_character = static_cast<uint8_t>(f.dx);
        set_al(0);
    } else {
        return unsupported("only AL=00h and 01h");
    }
    return ACTION_RETURN;
}

uint8_t open_file() {
    char name[NAME_SIZE];
    base_name(f.ds, f.dx, name);
    const uint8_t mode = al() & 0x07;
    if (mode > MODE_READ_WRITE) {
        error(ERROR_INVALID_ACCESS);
        return ACTION_RETURN;
    }
    const int h = free_handle();
    if (h < 0) {
        error(ERROR_TOO_MANY_OPEN);
        return ACTION_RETURN;
    }
    Handle handle{FREE, 0, mode, false, 0};
    const Kind device = device_kind(name);
    if (device != FREE) {
        handle.kind = device;
    } else if (const int c = find_created(name); c >= 0) {
        handle.kind = CREATED;
        handle.index = static_cast<uint8_t>(c);
    } else if (const int p = find_packed(name); p >= 0) {
        if (mode != MODE_READ || (files[p].flags & FILE_READ_ONLY) == 0) {
            error(ERROR_ACCESS_DENIED);
            return ACTION_RETURN;
        }
        handle.kind = PACKED;
        handle.index = static_cast<uint8_t>(p);
    } else {
        error(ERROR_FILE_NOT_FOUND);
        return ACTION_RETURN;
    }
    handles[h] = handle;
    ok(static_cast<uint16_t>(h));
    return ACTION_RETURN;
}

uint8_t create() {
    char name[NAME_SIZE];
    base_name(f.ds, f.dx, name);
    const int h = free_handle();
    if (h < 0) {
        error(ERROR_TOO_MANY_OPEN);
        return ACTION_RETURN;
    }
    Handle handle{FREE, 0, MODE_READ_WRITE, false, 0};
    const Kind device = device_kind(name);
    if (device != FREE) {
        handle.kind = device;
    } else if (find_packed(name) >= 0) {
        error(ERROR_ACCESS_DENIED);
        return ACTION_RETURN;
    } else {
        const int slot = create_file(name);
        if (slot < 0) return unsupported("more created files than the subset keeps");
        handle.kind = CREATED;
        handle.index = static_cast<uint8_t>(slot);
    }
    handles[h] = handle;
    ok(static_cast<uint16_t>(h));
    return ACTION_RETURN;
}

Handle* handle_of(uint16_t number) {
    if (number >= MAX_HANDLES || handles[number].kind == FREE) return nullptr;
    return &handles[number];
}

uint8_t close_file() {
    Handle* h = handle_of(f.bx);
    if (h == nullptr) {
        error(ERROR_INVALID_HANDLE);
        return ACTION_RETURN;
    }
    h->kind = FREE;
    ok();
    return ACTION_RETURN;
}

uint8_t read_console(uint16_t count) {
    // Cooked console input: keys with echo up to Enter, which gives CR LF.
    uint16_t done = 0;
    while (done < count) {
        const uint8_t c = read_keyboard();
        if (c == KEY_CTRL_C) return ctrl_c();
        if (c == '\r') {
            pc_poke8(f.ds, static_cast<uint16_t>(f.dx + done++), '\r');
            if (done < count) pc_poke8(f.ds, static_cast<uint16_t>(f.dx + done++), '\n');
            console_write_text("\r\n");
            break;
        }
        pc_poke8(f.ds, static_cast<uint16_t>(f.dx + done++), c);
        const char echo[2] = {static_cast<char>(c), '\0'};
        console_write_text(echo);
    }
    ok(done);
    return ACTION_RETURN;
}

uint8_t read_file() {
    Handle* h = handle_of(f.bx);
    if (h == nullptr) {
        error(ERROR_INVALID_HANDLE);
        return ACTION_RETURN;
    }
    ++read_calls;
    if (config.failing_read != 0 && read_calls == config.failing_read) {
        error(config.failing_read_error);
        return ACTION_RETURN;
    }
    if (h->mode == MODE_WRITE) {
        error(ERROR_ACCESS_DENIED);
        return ACTION_RETURN;
    }
    uint32_t base = 0;
    uint32_t size = 0;
    switch (h->kind) {
    case CON:
        if (config.options & OPTION_BREAK_ON && ctrl_c_waiting()) return ctrl_c();
        return read_console(f.cx);
    case NUL:
    case PRN:
    case AUX:
        ok(0);
        return ACTION_RETURN;
    case PACKED:
        base = PAYLOAD_LINEAR + files[h->index].offset;
        size = files[h->index].size;
        break;
    case CREATED:
        base = created_base(h->index);
        size = created[h->index].size;
        break;
    case FREE:
        break;
    }
    uint16_t n = 0;
    while (n < f.cx && h->position < size) {
        pc_poke8(f.ds, static_cast<uint16_t>(f.dx + n), linear_peek(base + h->position));
        ++n;
        ++h->position;
    }
    ok(n);
    return ACTION_RETURN;
}

// Writes `count` bytes from the program's memory to an open handle; false
// when the handle refuses them (f holds the error then).
bool write_to(Handle& h, uint16_t segment, uint16_t offset, uint16_t count) {
    if (h.mode == MODE_READ || h.kind == PACKED) {
        error(ERROR_ACCESS_DENIED);
        return false;
    }
    switch (h.kind) {
    case CON: console_write_far(segment, offset, count); break;
    case NUL:
    case PRN:
    case AUX:
    case FREE:
    case PACKED: break;
    case CREATED: {
        CreatedFile& file = created[h.index];
        if (h.position + count > CREATED_FILE_CAPACITY) {
            unsupported("a created file larger than 16 KB");
            return false;
        }
        const uint32_t base = created_base(h.index);
        for (uint16_t i = 0; i < count; ++i)
            linear_poke(base + h.position + i, pc_peek8(segment, static_cast<uint16_t>(offset + i)));
        h.position += count;
        if (count == 0) file.size = h.position;  // a write of 0 bytes truncates
        if (h.position > file.size) file.size = h.position;
        h.written = true;
        break;
    }
    }
    return true;
}

uint8_t write_file() {
    Handle* h = handle_of(f.bx);
    if (h == nullptr) {
        error(ERROR_INVALID_HANDLE);
        return ACTION_RETURN;
    }
    if (h->kind == CON && ctrl_c_waiting()) return ctrl_c();
    if (write_to(*h, f.ds, f.dx, f.cx)) ok(f.cx);
    return ACTION_RETURN;
}

// 02h and 09h write to standard output, redirected or not; both look for
// Ctrl-C first, as every console function of DOS 1 does.
uint8_t output_character() {
    if (ctrl_c_waiting()) return ctrl_c();
    const uint16_t saved = f.ax;
    write_to(handles[STDOUT], KERNEL_SEGMENT, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&f.dx)), 1);
    f.ax = static_cast<uint16_t>((saved & 0xFF00) | (f.dx & 0xFF));
    return ACTION_RETURN;
}

uint8_t print_string() {
    if (ctrl_c_waiting()) return ctrl_c();
    uint16_t n = 0;
    while (n < 0xFFFF && pc_peek8(f.ds, static_cast<uint16_t>(f.dx + n)) != '$') ++n;
    const uint16_t saved = f.ax;
    write_to(handles[STDOUT], f.ds, f.dx, n);
    f.ax = static_cast<uint16_t>((saved & 0xFF00) | '$');
    return ACTION_RETURN;
}

uint8_t device_information() {
    if (al() != 0x00) return unsupported("only AL=00h (get device information)");
    Handle* h = handle_of(f.bx);
    if (h == nullptr) {
        error(ERROR_INVALID_HANDLE);
        return ACTION_RETURN;
    }
    uint16_t info = 0;
    switch (h->kind) {
    case CON: info = DEVICE_CON_INFO; break;
    case NUL: info = DEVICE_NUL_INFO; break;
    case PRN: info = DEVICE_PRN_INFO; break;
    case AUX: info = DEVICE_AUX_INFO; break;
    case PACKED:
    case CREATED:
    case FREE: info = static_cast<uint16_t>(FILE_INFO_DRIVE_C | (h->written ? 0 : FILE_INFO_NOT_WRITTEN)); break;
    }
    f.dx = info;
    ok(info);
    return ACTION_RETURN;
}

uint8_t terminate(uint8_t code) {
    exit_code = code;
    exit_type = TERMINATION_NORMAL;
    return ACTION_TERMINATE;
}

}  // namespace

extern "C" uint8_t dos_dispatch() {
    dos_entry_frame = dos_frame;
    const uint8_t function = ah();
    functions_used[function >> 3] = static_cast<uint8_t>(functions_used[function >> 3] | 1 << (function & 7));

    if (config.trigger_enabled && function == config.trigger_function && ++trigger_calls == config.trigger_call) {
        for (uint16_t i = 0; i < config.trigger_key_count; ++i) type_key(config.trigger_keys[i]);
    }
    // BREAK=ON: every call looks for Ctrl-C first (the ends of a program excepted).
    if ((config.options & OPTION_BREAK_ON) && function != 0x00 && function != 0x4C && ctrl_c_waiting())
        return ctrl_c();

    switch (function) {
    case 0x00: return terminate(0);
    case 0x02: return output_character();
    case 0x07: return read_character(false);
    case 0x08: return read_character(true);
    case 0x09: return print_string();
    case 0x0B: return input_status();
    case 0x25:
        set_vector(al(), f.dx | static_cast<uint32_t>(f.ds) << 16);
        return ACTION_RETURN;
    case 0x30:
        f.ax = DOS_VERSION_MAJOR;  // AL major, AH minor 0
        f.bx = pc_word(DOS_OEM_MICROSOFT, 0);
        f.cx = 0;
        return ACTION_RETURN;
    case 0x35: {
        const uint32_t v = vector(al());
        f.bx = static_cast<uint16_t>(v);
        f.es = static_cast<uint16_t>(v >> 16);
        return ACTION_RETURN;
    }
    case 0x37: return switch_character();
    case 0x3C: return create();
    case 0x3D: return open_file();
    case 0x3E: return close_file();
    case 0x3F: return read_file();
    case 0x40: return write_file();
    case 0x44: return device_information();
    case 0x4C: return terminate(al());
    case 0x4D:
        f.ax = last_exit;
        last_exit = 0;
        return ACTION_RETURN;
    default: return unsupported("");
    }
}

// ------------------------------------------------------------ other hooks
extern "C" void keyboard_empty_at_read() { stop_or_wait_for_a_key(); }

extern "C" void watchdog_fired() {
    text_start();
    text_add("watchdog: the run took too long; the program was at ");
    text_hex(watchdog_cs, 4);
    text_add(":");
    text_hex(watchdog_ip, 4);
    text_buffer[text_used < sizeof text_buffer ? text_used : sizeof text_buffer - 1] = '\0';
    finish_run(END_WATCHDOG, text_buffer);
}

extern "C" void unserved_interrupt() {
    text_start();
    text_add("unsupported INT ");
    text_hex(unserved_vector, 2);
    text_add("h AX=");
    text_hex(unserved_ax, 4);
    text_add("h");
    text_send("FAIL");
}

// ------------------------------------------------------------ the runner
namespace {

void install_vectors() {
    bios_int08 = vector(0x08);
    bios_int16 = vector(0x16);
    set_vector(0x16, kernel_pointer(int16_entry));
    set_vector(0x1B, kernel_pointer(int1b_entry));
    set_vector(0x20, kernel_pointer(int20_entry));
    set_vector(0x21, kernel_pointer(int21_entry));
    set_vector(0x22, kernel_pointer(int20_entry));
    set_vector(0x23, kernel_pointer(int23_default));
    set_vector(0x24, kernel_pointer(int24_default));
    set_vector(0x25, kernel_pointer(unserved_25));
    set_vector(0x26, kernel_pointer(unserved_26));
    set_vector(0x27, kernel_pointer(unserved_27));
    set_vector(0x29, kernel_pointer(unserved_29));
    set_vector(0x2F, kernel_pointer(unserved_2F));
    set_vector(0x33, kernel_pointer(unserved_33));
    set_vector(0x67, kernel_pointer(unserved_67));
    set_vector(0x08, kernel_pointer(int08_entry));
}

void read_payload() {
    linear_read(PAYLOAD_LINEAR, &config, sizeof config);
    for (size_t i = 0; i < sizeof PAYLOAD_MAGIC; ++i) {
        if (config.magic[i] != PAYLOAD_MAGIC[i]) finish_run(END_KERNEL_FAULT, "no payload");
    }
    file_count = config.file_count < 64 ? config.file_count : 64;
    linear_read(PAYLOAD_LINEAR + config.files_offset, files, sizeof(File) * static_cast<uint32_t>(file_count));
}

void copy_to(uint16_t segment, uint16_t offset, const char* text) {
    for (; *text != '\0'; ++text, ++offset) pc_poke8(segment, offset, static_cast<uint8_t>(*text));
    pc_poke8(segment, offset, 0);
}

// The environment: two strings, the empty one that ends them, a count of 1
// and the program's path.
void build_environment() {
    uint16_t at = 0;
    static const char* const strings[] = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\"};
    for (const char* s : strings) {
        copy_to(ENVIRONMENT_SEGMENT, at, s);
        at = static_cast<uint16_t>(at + text_length(s) + 1);
    }
    pc_poke8(ENVIRONMENT_SEGMENT, at++, 0);
    pc_poke16(ENVIRONMENT_SEGMENT, at, 1);
    at = static_cast<uint16_t>(at + 2);
    char path[PATH_SIZE + 1];
    for (int i = 0; i < PATH_SIZE; ++i) path[i] = step.path[i];
    path[PATH_SIZE] = '\0';
    copy_to(ENVIRONMENT_SEGMENT, at, path);
}

// The PSP as MS-DOS builds it for a .COM.
void build_psp() {
    const uint16_t psp = PSP_SEGMENT;
    for (uint16_t i = 0; i < 0x100; ++i) pc_poke8(psp, i, 0);
    pc_poke16(psp, 0x00, 0x20CD);  // INT 20h
    pc_poke16(psp, 0x02, static_cast<uint16_t>(pc_peek16(SEG_BIOS_DATA, BDA_MEMORY_KB) * 64));
    pc_poke8(psp, 0x05, 0x9A);  // CALL FAR to the CP/M-style entry
    const uint32_t cpm = kernel_pointer(unserved_cpm_call);
    pc_poke16(psp, 0x06, static_cast<uint16_t>(cpm));
    pc_poke16(psp, 0x08, static_cast<uint16_t>(cpm >> 16));
    for (uint8_t v = 0x22; v <= 0x24; ++v) {
        const uint32_t saved = vector(v);
        const uint16_t at = static_cast<uint16_t>(0x0A + (v - 0x22) * 4);
        pc_poke16(psp, at, static_cast<uint16_t>(saved));
        pc_poke16(psp, static_cast<uint16_t>(at + 2), static_cast<uint16_t>(saved >> 16));
    }
    pc_poke16(psp, 0x16, psp);  // parent: itself, as for a shell
    static const uint8_t job_files[20] = {1, 1, 1, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (uint16_t i = 0; i < 20; ++i) pc_poke8(psp, static_cast<uint16_t>(0x18 + i), job_files[i]);
    pc_poke16(psp, 0x2C, ENVIRONMENT_SEGMENT);
    pc_poke16(psp, 0x32, 20);
    pc_poke16(psp, 0x34, 0x18);
    pc_poke16(psp, 0x36, psp);
    pc_poke16(psp, 0x38, 0xFFFF);
    pc_poke16(psp, 0x3A, 0xFFFF);
    pc_poke8(psp, 0x50, 0xCD);  // INT 21h, RETF
    pc_poke8(psp, 0x51, 0x21);
    pc_poke8(psp, 0x52, 0xCB);
    for (uint16_t fcb = 0x5C; fcb <= 0x6C; fcb = static_cast<uint16_t>(fcb + 0x10)) {
        for (uint16_t i = 1; i <= 11; ++i) pc_poke8(psp, static_cast<uint16_t>(fcb + i), ' ');
    }
    for (uint16_t i = 0; i < TAIL_AREA; ++i) pc_poke8(psp, static_cast<uint16_t>(0x80 + i), step.tail[i]);
}

bool load_program() {
    char name[NAME_SIZE];
    for (int i = 0; i < NAME_SIZE; ++i) name[i] = step.program[i];
    const int index = find_packed(name);
    if (index < 0 || files[index].size > COM_MAX_SIZE) return false;
    const uint32_t from = PAYLOAD_LINEAR + files[index].offset;
    for (uint32_t i = 0; i < files[index].size; ++i)
        pc_poke8(PSP_SEGMENT, static_cast<uint16_t>(COM_LOAD_OFFSET + i), linear_peek(from + i));
    pc_poke16(PSP_SEGMENT, 0xFFFE, 0);
    return true;
}

void open_standard_handles() {
    for (Handle& h : handles) h = Handle{FREE, 0, 0, false, 0};
    handles[STDIN] = Handle{CON, 0, MODE_READ_WRITE, false, 0};
    handles[STDOUT] = Handle{CON, 0, MODE_READ_WRITE, false, 0};
    handles[STDERR] = Handle{CON, 0, MODE_READ_WRITE, false, 0};
    handles[STDAUX] = Handle{AUX, 0, MODE_READ_WRITE, false, 0};
    handles[STDPRN] = Handle{PRN, 0, MODE_WRITE, false, 0};
    pending_scan_code = 0;
    if (step.stdout_name[0] != '\0') {
        // "> NAME": a new file on handle 1, as COMMAND.COM opens it.
        const int slot = create_file(step.stdout_name);
        if (slot >= 0) handles[STDOUT] = Handle{CREATED, static_cast<uint8_t>(slot), MODE_WRITE, false, 0};
    }
    if (step.stdin_name[0] != '\0') {
        const int p = find_packed(step.stdin_name);
        if (p >= 0) handles[STDIN] = Handle{PACKED, static_cast<uint8_t>(p), MODE_READ, false, 0};
    }
}

void run_step(int index) {
    current_step = index;
    linear_read(PAYLOAD_LINEAR + config.steps_offset + static_cast<uint32_t>(index) * sizeof(Step), &step, sizeof step);
    if (!load_program()) {
        text_start();
        text_add("program not among the files or too large: ");
        step.program[NAME_SIZE - 1] = '\0';
        text_add(step.program);
        text_send("FAIL");
        return;
    }
    build_environment();
    build_psp();
    open_standard_handles();
    int23_calls = 0;
    const uint32_t int23_at_start = vector(0x23);

    exec_program(PSP_SEGMENT);

    ExitRecord exit{};
    exit.step = static_cast<uint8_t>(index);
    exit.code = exit_code;
    exit.type = exit_type;
    exit.int23_calls = int23_calls;
    exit.int23_at_end = vector(0x23);
    exit.int23_at_start = int23_at_start;
    // DOS puts back the vectors that the PSP saved.
    for (uint8_t v = 0x22; v <= 0x24; ++v) {
        const uint16_t at = static_cast<uint16_t>(0x0A + (v - 0x22) * 4);
        set_vector(v, pc_peek16(PSP_SEGMENT, at) | static_cast<uint32_t>(pc_peek16(PSP_SEGMENT, static_cast<uint16_t>(at + 2))) << 16);
    }
    last_exit = pc_word(exit_type, exit_code);
    record("EXIT", &exit, sizeof exit);
}

}  // namespace

extern "C" void kernel_main() {
    read_payload();

    Regs r = pc_regs();
    r.ax = TEXT_MODE_80X25;  // a clean screen, as after DOS has started
    pc_interrupt(INT_VIDEO, r);
    r = pc_regs();
    r.ah = VIDEO_FONT;
    r.al = FONT_INFORMATION;
    r.bh = FONT_ROM_8X16;
    r.es = KERNEL_SEGMENT;
    pc_interrupt(INT_VIDEO, r);
    if (r.es != KERNEL_SEGMENT) {
        rom_font_segment = r.es;
        rom_font_offset = r.bp;
    }

    install_vectors();
    for (uint16_t i = 0; i < config.key_count && i < static_cast<uint16_t>(MAX_KEYS); ++i) type_key(config.keys[i]);
    watchdog_ticks_left = config.watchdog_ticks;

    for (int i = 0; i < config.step_count; ++i) run_step(i);
    finish_run(END_ALL_RAN, "");
}
