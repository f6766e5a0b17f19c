// PROBE.COM: writes the display adapter's state to STATE.BIN in the current
// directory (layout in state/state_dump.h), for the emulator tests to read
// after a program has run. It reads through the BIOS and the VGA ports only
// and puts back every register index it moves, so what it sees is what the
// program before it left.
//
// Exit status: 0 written, 2 the file could not be created or written.
#include "platform/dos/dos.h"
#include "platform/dos_services.h"
#include "platform/pc.h"
#include "platform/program.h"
#include "tests/dos/support/vga_registers.h"
#include "state/state_dump.h"
#include "vga/vga_bios.h"

namespace {

constexpr uint8_t MODE_TEXT_MONO = 0x07;
constexpr uint16_t SEG_MONO_TEXT = 0xB000;

constexpr char STATE_FILE[] = "STATE.BIN";
constexpr uint16_t PLANE_CHUNK = 4800;  // 8 chunks a plane

uint8_t state[STATE_BASE_SIZE];
uint8_t chunk[PLANE_CHUNK];

void copy_far(uint8_t* to, uint16_t segment, uint16_t offset, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) to[i] = pc_peek8(segment, static_cast<uint16_t>(offset + i));
}

void read_dac() {
    pc_request_table(INT_VIDEO, pc_word(VIDEO_PALETTE, PALETTE_GET_DAC_BLOCK), 0, STATE_DAC_REGISTERS,
                     state + STATE_DAC_OFFSET);
}

void read_palette() {
    pc_request_table(INT_VIDEO, pc_word(VIDEO_PALETTE, PALETTE_GET_ALL), 0, 0, state + STATE_PALETTE_OFFSET);
}

// The font pointer comes back in ES:BP; a BIOS that does not know the
// request leaves ES as it was, so an answer pointing at our own segment
// counts as none.
bool read_font() {
    Regs r = pc_regs();
    r.ah = VIDEO_FONT;
    r.al = FONT_GET_INFORMATION;
    r.bh = FONT_POINTER_ROM_8X16;
    r.es = dos_data_segment();
    pc_interrupt(INT_VIDEO, r);
    if (r.es == dos_data_segment()) return false;
    copy_far(state + STATE_FONT_OFFSET, r.es, r.bp, STATE_FONT_SIZE);
    return true;
}

void read_state() {
    copy_far(state + STATE_BDA_OFFSET, SEG_BIOS_DATA, 0, STATE_BDA_SIZE);
    uint8_t flags = 0;
    if (read_font()) flags |= STATE_FLAG_FONT;
    if (state[STATE_BDA_OFFSET + BDA_VIDEO_MODE] == STATE_PLANAR_MODE) flags |= STATE_FLAG_PLANES;
    state_write_header(state, read_indexed(PORT_VGA_SEQUENCER_INDEX, VGA_SEQUENCER_CLOCKING_MODE), flags);
    read_dac();
    read_palette();
    const uint16_t segment = state[STATE_MODE_OFFSET] == MODE_TEXT_MONO ? SEG_MONO_TEXT : SEG_COLOUR_TEXT;
    copy_far(state + STATE_SCREEN_OFFSET, segment, 0, state_screen_bytes(state));
}

// Plane by plane through read map select, in read mode 0; both graphics
// controller registers are put back afterwards.
bool write_planes(int16_t handle) {
    const uint8_t saved_map = read_indexed(PORT_VGA_GRAPHICS_INDEX, VGA_GRAPHICS_READ_MAP_SELECT);
    const uint8_t saved_mode = read_indexed(PORT_VGA_GRAPHICS_INDEX, VGA_GRAPHICS_MODE);
    bool ok = true;
    for (uint8_t plane = 0; plane < STATE_PLANE_COUNT && ok; ++plane) {
        for (uint16_t offset = 0; offset < STATE_PLANE_SIZE && ok; offset = static_cast<uint16_t>(offset + PLANE_CHUNK)) {
            // DOS runs between the chunks, so select the plane each time.
            write_indexed(PORT_VGA_GRAPHICS_INDEX, VGA_GRAPHICS_MODE,
                          static_cast<uint8_t>(saved_mode & ~VGA_GRAPHICS_MODE_READ_COMPARE));
            write_indexed(PORT_VGA_GRAPHICS_INDEX, VGA_GRAPHICS_READ_MAP_SELECT, plane);
            copy_far(chunk, SEG_VGA_GRAPHICS, offset, PLANE_CHUNK);
            write_indexed(PORT_VGA_GRAPHICS_INDEX, VGA_GRAPHICS_MODE, saved_mode);
            write_indexed(PORT_VGA_GRAPHICS_INDEX, VGA_GRAPHICS_READ_MAP_SELECT, saved_map);
            ok = dos_write(handle, chunk, PLANE_CHUNK);
        }
    }
    return ok;
}

}  // namespace

int program_main(int, char**) {
    read_state();

    const int16_t handle = dos_create(STATE_FILE);
    if (handle == DOS_NO_HANDLE) return 2;

    bool ok = dos_write(handle, state, STATE_BASE_SIZE);
    if (ok && (state[STATE_FLAGS_OFFSET] & STATE_FLAG_PLANES) != 0) ok = write_planes(handle);

    dos_close(handle);
    return ok ? 0 : 2;
}
