// Routines of the product and plain arithmetic on bytes in, bytes out: built
// for the host (differential_host: stdin to stdout) and through the 8086
// path (python/kromat/translate86.py; run on an emulated CPU by
// tests/cpu/test_differential.py), the same input must give the same bytes.
//
// The machine behind the routines is a fixed stand-in of its own: a VGA in
// mode 3 for the graphics start, '/' as the switch character, and every
// rectangle the graphics layer fills written to the output.
#include <stdarg.h>
#include <stdint.h>

#include "cli/messages.h"
#include "cli/options.h"
#include "platform/dos/command_tail.h"
#include "platform/dos/dos.h"
#include "platform/pc.h"
#include "screen/graphics.h"

extern "C" {
uint8_t diff_input[1024];
uint8_t diff_output[12288];
uint16_t diff_output_length;
void diff_run();
[[gnu::noinline]] void diff_done();
}

namespace {

void put8(uint8_t v) {
    if (diff_output_length < sizeof diff_output) diff_output[diff_output_length++] = v;
}
void put16(uint16_t v) {
    put8(static_cast<uint8_t>(v));
    put8(static_cast<uint8_t>(v >> 8));
}
void put32(uint32_t v) {
    put16(static_cast<uint16_t>(v));
    put16(static_cast<uint16_t>(v >> 16));
}
void put64(uint64_t v) {
    put32(static_cast<uint32_t>(v));
    put32(static_cast<uint32_t>(v >> 32));
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) { return get16(p) | static_cast<uint32_t>(get16(p + 2)) << 16; }

// Each on its own, so that the compiler cannot derive one result from
// another (a remainder from the quotient, say) and every library routine
// and flag reading runs.
[[gnu::noinline]] int32_t remainder32(int32_t a, int32_t b) { return a % b; }
[[gnu::noinline]] uint32_t unsigned_remainder32(uint32_t a, uint32_t b) { return a % b; }
[[gnu::noinline]] int64_t remainder64(int64_t a, int64_t b) { return a % b; }
[[gnu::noinline]] uint16_t equal(uint16_t a, uint16_t b) { return a == b; }
[[gnu::noinline]] uint16_t not_equal(uint16_t a, uint16_t b) { return a != b; }
[[gnu::noinline]] uint16_t below(uint16_t a, uint16_t b) { return a < b; }
[[gnu::noinline]] uint16_t not_below(uint16_t a, uint16_t b) { return a >= b; }
[[gnu::noinline]] uint16_t bits_meet(uint16_t a, uint16_t b) { return (a & b) != 0; }
[[gnu::noinline]] uint16_t bits_apart(uint16_t a, uint16_t b) { return (a & b) == 0; }

// 16-bit operations of every kind on a and b.
void arithmetic16(uint16_t a, uint16_t b) {
    const int16_t sa = static_cast<int16_t>(a), sb = static_cast<int16_t>(b);
    put16(static_cast<uint16_t>(a + b));
    put16(static_cast<uint16_t>(a - b));
    put16(static_cast<uint16_t>(a * b));
    put8(static_cast<uint8_t>(static_cast<uint16_t>(a + b) < a));  // the carry
    put8(static_cast<uint8_t>(a < b) | static_cast<uint8_t>(a <= b) << 1 | static_cast<uint8_t>(sa < sb) << 2 |
         static_cast<uint8_t>(sa <= sb) << 3 | static_cast<uint8_t>(a == b) << 4 | static_cast<uint8_t>(a > b) << 5 |
         static_cast<uint8_t>(sa > sb) << 6 | static_cast<uint8_t>(sa >= sb) << 7);
    if (b != 0) {
        put16(static_cast<uint16_t>(a / b));
        put16(static_cast<uint16_t>(a % b));
        if (!(sa == INT16_MIN && sb == -1)) {
            put16(static_cast<uint16_t>(sa / sb));
            put16(static_cast<uint16_t>(sa % sb));
        }
    }
    put16(static_cast<uint16_t>(equal(a, b) | not_equal(a, b) << 1 | below(a, b) << 2 | not_below(a, b) << 3 |
                                bits_meet(a, b) << 4 | bits_apart(a, b) << 5));
    const int n = b & 15;
    put16(static_cast<uint16_t>(a << n));
    put16(static_cast<uint16_t>(a >> n));
    put16(static_cast<uint16_t>(sa >> n));
    put16(static_cast<uint16_t>(a << 5));
    put16(static_cast<uint16_t>(a >> 3));
    put16(static_cast<uint16_t>(sa >> 7));
    put16(static_cast<uint16_t>(sa >> 15));
    put8(static_cast<uint8_t>(a));
    put8(static_cast<uint8_t>(static_cast<uint8_t>(a) + static_cast<uint8_t>(b)));
    put16(static_cast<uint16_t>(static_cast<int8_t>(a)));  // sign extension of a byte
    put8(static_cast<uint8_t>(static_cast<uint8_t>(a) < static_cast<uint8_t>(b)) |
         static_cast<uint8_t>(static_cast<int8_t>(a) < static_cast<int8_t>(b)) << 1);
}

void arithmetic32(uint32_t a, uint32_t b) {
    const int32_t sa = static_cast<int32_t>(a), sb = static_cast<int32_t>(b);
    put32(a + b);
    put32(a - b);
    put32(a * b);
    put8(static_cast<uint8_t>(a + b < a));
    put8(static_cast<uint8_t>(a < b) | static_cast<uint8_t>(a <= b) << 1 | static_cast<uint8_t>(sa < sb) << 2 |
         static_cast<uint8_t>(sa <= sb) << 3 | static_cast<uint8_t>(a == b) << 4 | static_cast<uint8_t>(a > b) << 5 |
         static_cast<uint8_t>(sa > sb) << 6 | static_cast<uint8_t>(sa >= sb) << 7);
    if (b != 0) {
        put32(a / b);
        put32(a % b);
        if (!(sa == INT32_MIN && sb == -1)) {
            put32(static_cast<uint32_t>(sa / sb));
            put32(static_cast<uint32_t>(sa % sb));
            put32(static_cast<uint32_t>(remainder32(sa, sb)));
        }
        put32(unsigned_remainder32(a, b));
    }
    const int n = b & 31;
    put32(a << n);
    put32(a >> n);
    put32(static_cast<uint32_t>(sa >> n));
    put32(a << 9);
    put32(a >> 17);
    put32(static_cast<uint32_t>(sa >> 4));
    put32(static_cast<uint32_t>(sa >> 31));
    // 64 bits: the product of the two, a 64-bit quotient and remainder.
    const int64_t product = static_cast<int64_t>(sa) * sb;
    put64(static_cast<uint64_t>(product));
    put64(static_cast<uint64_t>(a) * b);
    const uint64_t wide = static_cast<uint64_t>(a) << 32 | b;
    const uint64_t divisor = (b >> 8) | 1;
    put64(wide / divisor);
    put64(wide % divisor);
    const int64_t signed_divisor = static_cast<int32_t>(b) >> 3 | 1;
    put64(static_cast<uint64_t>(product / signed_divisor));
    put64(static_cast<uint64_t>(product % signed_divisor));
    put64(static_cast<uint64_t>(remainder64(product, signed_divisor)));
}

// a * b / c (c > 0) with the product in 64 bits, truncated, and the
// remainder: the 8086 program's routine for the graphics (runtime.S)
// against the host's 64-bit arithmetic.
#if defined(__MSP430__)
extern "C" int32_t i8086_multiply_divide(int32_t a, int32_t b, int32_t c, int32_t* remainder);
#else
int32_t i8086_multiply_divide(int32_t a, int32_t b, int32_t c, int32_t* remainder) {
    const int64_t product = static_cast<int64_t>(a) * b;
    *remainder = static_cast<int32_t>(product % c);
    return static_cast<int32_t>(product / c);
}
#endif

void multiply_divide(uint32_t a, uint32_t b, uint32_t c) {
    int32_t remainder = 0;
    put32(static_cast<uint32_t>(i8086_multiply_divide(static_cast<int32_t>(a), static_cast<int32_t>(b),
                                                      static_cast<int32_t>(c), &remainder)));
    put32(static_cast<uint32_t>(remainder));
}

constexpr int VALUES = 8;
const int NUMBERS[VALUES] = {0, -1, 7, -32767 - 1, 32767, 10000, -1000, 65};
const char* const TEXTS[VALUES] = {"", "a", "FEHLER: ", "%d", "\xE1\x84", "longer text here", "x", "%%"};

void format_into(char* buffer, int capacity, const char* format, ...) {
    va_list values;
    va_start(values, format);
    format_message(buffer, capacity, format, values);
    va_end(values);
}

// capacity, numbers (1) or texts (0), the format with its zero.
void format(const uint8_t* in) {
    char buffer[MESSAGE_BUFFER_SIZE + 8];
    for (char& c : buffer) c = '\x5A';
    const int capacity = in[0];
    const char* text = reinterpret_cast<const char*>(in + 2);
    if (in[1]) {
        format_into(buffer, capacity, text, NUMBERS[0], NUMBERS[1], NUMBERS[2], NUMBERS[3], NUMBERS[4], NUMBERS[5],
                    NUMBERS[6], NUMBERS[7]);
    } else {
        format_into(buffer, capacity, text, TEXTS[0], TEXTS[1], TEXTS[2], TEXTS[3], TEXTS[4], TEXTS[5], TEXTS[6],
                    TEXTS[7]);
    }
    for (char c : buffer) put8(static_cast<uint8_t>(c));
}

CommandLine command_line;

void put_words(int argc, char** argv) {
    put16(static_cast<uint16_t>(argc));
    for (int i = 0; i < argc; ++i) {
        for (const char* p = argv[i]; *p; ++p) put8(static_cast<uint8_t>(*p));
        put8(0);
    }
    put8(argv[argc] == nullptr ? 0xAA : 0x55);
}

// The 128 bytes of PSP:80h.
void tail(const uint8_t* in) {
    uint8_t psp_tail[TAIL_BYTES];
    for (int i = 0; i < TAIL_BYTES; ++i) psp_tail[i] = in[i];
    const int argc = read_command_line(psp_tail, command_line);
    put_words(argc, command_line.argv);
}

// A command tail as for `tail`, then every option the scanner finds in it.
void options(const uint8_t* in) {
    uint8_t psp_tail[TAIL_BYTES];
    for (int i = 0; i < TAIL_BYTES; ++i) psp_tail[i] = in[i];
    const int argc = read_command_line(psp_tail, command_line);
    option_scanner_start();
    option_messages = 0;
    for (int n = 0; n < 200; ++n) {
        const int16_t option = next_option(static_cast<int16_t>(argc), command_line.argv, OPTION_LETTERS);
        put16(static_cast<uint16_t>(option));
        if (option == OPTIONS_END) break;
        if (option_argument != nullptr) {
            for (const char* p = option_argument; *p; ++p) put8(static_cast<uint8_t>(*p));
            put8(0);
        }
        put16(static_cast<uint16_t>(option_index));
    }
}

// Records of 11 bytes as the graphics fuzz target reads them.
void graphics(const uint8_t* in, int records) {
    int16_t driver = VGA;
    int16_t mode = VGAHI;
    initgraph(&driver, &mode, "");
    put16(static_cast<uint16_t>(driver));
    for (int r = 0; r < records; ++r) {
        const uint8_t* p = in + r * 11;
        const int16_t a = static_cast<int16_t>(get16(p + 1)), b = static_cast<int16_t>(get16(p + 3)),
                      c = static_cast<int16_t>(get16(p + 5)), d = static_cast<int16_t>(get16(p + 7)),
                      e = static_cast<int16_t>(get16(p + 9));
        switch (p[0] % 7) {
        case 0: ::line(a, b, c, d); break;
        case 1: rectangle(a, b, c, d); break;
        case 2: bar(a, b, c, d); break;
        case 3: circle(a, b, c); break;
        case 4: pieslice(a, b, c, d, e); break;
        case 5: setcolor(a); break;
        case 6: setfillstyle(SOLID_FILL, a); break;
        }
    }
    drawing_done();
}

uint8_t bios_data[256];

}  // namespace

void diff_run() {
    diff_output_length = 0;
    const uint8_t* in = diff_input + 2;
    const int count = get16(diff_input);
    switch (diff_input[2]) {
    case 'a':
        for (int i = 0; i < count; ++i) arithmetic16(get16(in + 1 + 4 * i), get16(in + 3 + 4 * i));
        break;
    case 'A':
        for (int i = 0; i < count; ++i) arithmetic32(get32(in + 1 + 8 * i), get32(in + 5 + 8 * i));
        break;
    case 'D':
        for (int i = 0; i < count; ++i) multiply_divide(get32(in + 1 + 12 * i), get32(in + 5 + 12 * i), get32(in + 9 + 12 * i));
        break;
    case 'M': format(in + 1); break;
    case 'T': tail(in + 1); break;
    case 'O': options(in + 1); break;
    case 'G': graphics(in + 1, count); break;
    }
    diff_done();
}

void diff_done() { asm volatile("" : : : "memory"); }  // kept: the emulator stops here

// The stand-in machine.
void pc_interrupt(uint8_t vector, Regs& r) {
    if (vector == INT_VIDEO && r.ax == 0x1A00) {
        r.al = 0x1A;
        r.bl = 0x08;
    } else if (vector == INT_VIDEO && r.ah == 0x0F) {
        r.ax = 0x5003;
        r.bh = 0;
    } else if (vector == INT_DOS && r.ax == 0x3700) {
        r.dl = '/';
    }
    r.flags = 0;
}

void pc_request(uint8_t vector, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, Regs* out) {
    Regs r = pc_regs();
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    pc_interrupt(vector, r);
    if (out != nullptr) *out = r;
}

void pc_request_table(uint8_t vector, uint16_t ax, uint16_t bx, uint16_t cx, const void*, Regs* out) {
    pc_request(vector, ax, bx, cx, 0, out);
}

FarAddress pc_near_address(const void* object) {
    return FarAddress{0, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(object))};
}
FarAddress pc_break_entry() { return FarAddress{0, 0}; }
uint8_t pc_peek8(uint16_t segment, uint16_t offset) {
    return segment == SEG_BIOS_DATA && offset < sizeof bios_data ? bios_data[offset] : 0;
}
uint16_t pc_peek16(uint16_t segment, uint16_t offset) {
    return static_cast<uint16_t>(pc_peek8(segment, offset) | pc_peek8(segment, static_cast<uint16_t>(offset + 1)) << 8);
}
void pc_poke8(uint16_t, uint16_t, uint8_t) {}
void pc_poke16(uint16_t, uint16_t, uint16_t) {}
void pc_graphics_fill(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t colour) {
    put8('F');
    put16(static_cast<uint16_t>(x0));
    put16(static_cast<uint16_t>(y0));
    put16(static_cast<uint16_t>(x1));
    put16(static_cast<uint16_t>(y1));
    put8(colour);
}
void pc_graphics_done() { put8('D'); }
uint16_t dos_data_segment() { return 0; }
void port_out8(uint16_t, uint8_t) {}
void port_out16(uint16_t, uint16_t) {}
uint8_t port_in8(uint16_t) { return 0; }

#if defined(__MSP430__)
// The 8086 image starts here (the emulator stops at diff_done).
extern "C" [[gnu::section(".text.startup_entry")]] void _start() { diff_run(); }
#else
#include <stdio.h>
#include <unistd.h>
int main() {
    size_t got = 0;
    ssize_t n;
    while (got < sizeof diff_input && (n = read(0, diff_input + got, sizeof diff_input - got)) > 0)
        got += static_cast<size_t>(n);
    diff_run();
    fwrite(diff_output, 1, diff_output_length, stdout);
    return 0;
}
#endif
