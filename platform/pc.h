// The PC seam: everything the program needs from the machine goes through
// here. One register set and one software-interrupt call, far memory by
// segment and offset, near tables turned into segment:offset, ports and the
// graphics rectangle writer. platform/dos/ implements it on the real machine,
// platform/sim/ on the host model.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/regs_layout.h"

#define PC_REG16(name, lo, hi)        \
    union {                           \
        uint16_t name;                \
        struct {                      \
            uint8_t lo;               \
            uint8_t hi;               \
        };                            \
    }

// Register values in and out of a software interrupt. Field order is fixed:
// the DOS side's assembly reads it by the offsets of regs_layout.h.
struct Regs {
    PC_REG16(ax, al, ah);
    PC_REG16(bx, bl, bh);
    PC_REG16(cx, cl, ch);
    PC_REG16(dx, dl, dh);
    uint16_t si;
    uint16_t di;
    uint16_t bp;
    uint16_t es;
    uint16_t flags;  // out only: the flags after the interrupt
    uint16_t ds;     // in only: DS for the request; 0 keeps the program's own

    bool carry() const { return (flags & 1u) != 0; }
};

#undef PC_REG16

static_assert(offsetof(Regs, ax) == REGS_AX && offsetof(Regs, bx) == REGS_BX && offsetof(Regs, cx) == REGS_CX &&
                  offsetof(Regs, dx) == REGS_DX && offsetof(Regs, si) == REGS_SI && offsetof(Regs, di) == REGS_DI &&
                  offsetof(Regs, bp) == REGS_BP && offsetof(Regs, es) == REGS_ES &&
                  offsetof(Regs, flags) == REGS_FLAGS && offsetof(Regs, ds) == REGS_DS && sizeof(Regs) == REGS_SIZE,
              "the register set as the assembly gates read it (regs_layout.h)");
static_assert(offsetof(Regs, al) == REGS_AX && offsetof(Regs, ah) == REGS_AX + 1 && offsetof(Regs, bh) == REGS_BX + 1 &&
                  offsetof(Regs, ch) == REGS_CX + 1 && offsetof(Regs, dh) == REGS_DX + 1,
              "byte halves: low byte first, as the processor keeps them");

// Software interrupt vectors the program uses.
constexpr uint8_t INT_VIDEO = 0x10;
constexpr uint8_t INT_KEYBOARD = 0x16;
constexpr uint8_t INT_DOS = 0x21;

// On DOS, a routine called from many places with constant arguments takes
// them all on the stack: a push of a small constant is shorter there than
// loading it into a register.
#if KROMAT_DOS && defined(__i386__)
#define PC_STACK_ARGUMENTS [[gnu::regparm(0)]]
#else
#define PC_STACK_ARGUMENTS
#endif

// A 16-bit register from its high and low byte: AH:AL into AX, BH:BL into BX.
constexpr uint16_t pc_word(uint8_t high, uint8_t low) { return static_cast<uint16_t>(high << 8 | low); }

// Makes software interrupt `vector` with `r`; `r` holds what came back.
void pc_interrupt(uint8_t vector, Regs& r);

// The common request shape in one call: AX, BX, CX, DX in, everything else
// zero; the registers that came back go to `out` when it is given. Keeps the
// many small BIOS wrappers small on DOS, where filling a register set on the
// stack costs many bytes per call.
extern "C" PC_STACK_ARGUMENTS void pc_request(uint8_t vector, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, Regs* out = nullptr);
// The same for requests that take one of the program's tables in ES:DX.
void pc_request_table(uint8_t vector, uint16_t ax, uint16_t bx, uint16_t cx, const void* table,
                      Regs* out = nullptr);

// A clean register set: all zero.
inline Regs pc_regs() {
    Regs r{};
    return r;
}

// Segment and offset of one of the program's own objects, for a request
// that takes a table address (ES:DX, ES:BP, ES:DI).
struct FarAddress {
    uint16_t segment;
    uint16_t offset;
};
FarAddress pc_near_address(const void* object);
// Points ES and `offset_register` (r.dx, r.bp or r.di) at `table`.
inline void pc_table_address(Regs& r, uint16_t& offset_register, const void* table) {
    const FarAddress a = pc_near_address(table);
    r.es = a.segment;
    offset_register = a.offset;
}

// Ctrl-C and Ctrl-Break (INT 23h). pc_break_entry() is the address to hand
// DOS for the vector. When DOS calls it, the program's break_handler() runs
// and control then goes on to the handler at break_chain, as if DOS had
// called that one itself; so DOS ends the program as it always does.
FarAddress pc_break_entry();
extern "C" void break_handler();        // provided by the program
extern "C" FarAddress break_chain;      // set by the program before it hands DOS the entry

// Far memory (BIOS data area, text screen, ...).
uint8_t pc_peek8(uint16_t segment, uint16_t offset);
uint16_t pc_peek16(uint16_t segment, uint16_t offset);
void pc_poke8(uint16_t segment, uint16_t offset, uint8_t value);
void pc_poke16(uint16_t segment, uint16_t offset, uint16_t value);

// Graphics backend: the graphics layer reduces every shape to rectangles
// of one colour (a span when y0 == y1, a column when x0 == x1), already
// clipped to the 640x480 screen: 0 <= x0 <= x1 <= 639, 0 <= y0 <= y1 <= 479.
// The backend may keep the adapter in a drawing state of its own from one
// fill to the next, and may hold part of a rectangle back to write it
// together with the next one, until pc_graphics_done, which writes what is
// held and leaves the adapter as the BIOS keeps it.
void pc_graphics_fill(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t colour);
void pc_graphics_done();

// Real-mode segments and BIOS data area offsets named once.
constexpr uint16_t SEG_BIOS_DATA = 0x0040;
constexpr uint16_t SEG_COLOUR_TEXT = 0xB800;
constexpr uint16_t SEG_VGA_GRAPHICS = 0xA000;

constexpr uint16_t BDA_EQUIPMENT = 0x10;
constexpr uint16_t BDA_VIDEO_MODE = 0x49;
constexpr uint16_t BDA_TEXT_COLUMNS = 0x4A;
constexpr uint16_t BDA_PAGE_START = 0x4E;
constexpr uint16_t BDA_CURSOR_POSITIONS = 0x50;  // 8 pages, column then row
constexpr uint16_t BDA_ACTIVE_PAGE = 0x62;
constexpr uint16_t BDA_CRTC_PORT = 0x63;
constexpr uint16_t BDA_MODE_SELECT = 0x65;
constexpr uint16_t BDA_TEXT_ROWS_MINUS_ONE = 0x84;
constexpr uint16_t BDA_CHAR_HEIGHT = 0x85;  // scan lines a character (16 bits)
constexpr uint16_t BDA_VIDEO_FLAGS = 0x89;

// VGA register ports (the data port lies beside each index port) and the
// register indices read or written through them.
constexpr uint16_t PORT_VGA_SEQUENCER_INDEX = 0x3C4;
constexpr uint16_t PORT_VGA_GRAPHICS_INDEX = 0x3CE;
constexpr uint8_t VGA_SEQUENCER_CLOCKING_MODE = 0x01;
constexpr uint8_t VGA_SEQUENCER_MAP_MASK = 0x02;
constexpr uint8_t VGA_SEQUENCER_CHARACTER_MAP = 0x03;
constexpr uint8_t VGA_SEQUENCER_MEMORY_MODE = 0x04;
constexpr uint8_t VGA_GRAPHICS_SET_RESET = 0x00;
constexpr uint8_t VGA_GRAPHICS_READ_MAP_SELECT = 0x04;
constexpr uint8_t VGA_GRAPHICS_MODE = 0x05;
constexpr uint8_t VGA_GRAPHICS_MISCELLANEOUS = 0x06;
constexpr uint8_t VGA_GRAPHICS_BIT_MASK = 0x08;
constexpr uint8_t VGA_GRAPHICS_MODE_READ_COMPARE = 0x08;  // read mode 1

constexpr uint8_t BDA_MODE_SELECT_BLINK = 0x20;          // bit 5 of 40:65h
constexpr uint8_t BDA_VIDEO_FLAGS_NO_PALETTE_LOAD = 0x08;  // bit 3 of 40:89h
