#include "screen/graphics.h"

#include "platform/pc.h"
#include "vga/vga_bios.h"

// ------------------------------------------------------------- detection

namespace {

constexpr uint8_t DISPLAY_COMBINATION_GET = 0x00;
constexpr uint8_t DISPLAY_COMBINATION_SUPPORTED = 0x1A;
constexpr uint8_t DISPLAY_VGA_MONO = 0x07;
constexpr uint8_t DISPLAY_VGA_COLOUR = 0x08;
constexpr uint8_t DISPLAY_MCGA_MONO = 0x0B;
constexpr uint8_t DISPLAY_MCGA_COLOUR = 0x0C;
constexpr uint8_t DISPLAY_EGA_COLOUR = 0x04;
constexpr uint8_t DISPLAY_EGA_MONO = 0x05;
constexpr uint8_t DISPLAY_CGA = 0x02;
constexpr uint16_t EQUIPMENT_VIDEO_MASK = 0x0030;
constexpr uint16_t EQUIPMENT_VIDEO_MONO = 0x0030;
constexpr int16_t CGAHI = 4;
constexpr int16_t EGAHI = 1;
constexpr int16_t MCGAHI = 5;

// INT 10h AX=1A00h; 0 where the BIOS does not know the request.
uint8_t display_combination() {
    Regs r = pc_regs();
    r.ah = VIDEO_DISPLAY_COMBINATION;
    r.al = DISPLAY_COMBINATION_GET;
    pc_interrupt(INT_VIDEO, r);
    return r.al == DISPLAY_COMBINATION_SUPPORTED ? r.bl : 0;
}

// INT 10h AH=12h BL=10h: an EGA answers with its memory size in BL.
bool ega_present(bool& mono, bool& memory_64k) {
    Regs r = pc_regs();
    r.ah = VIDEO_SPECIAL;
    r.bl = SPECIAL_EGA_INFORMATION;
    pc_interrupt(INT_VIDEO, r);
    if (r.bl == SPECIAL_EGA_INFORMATION) return false;
    mono = r.bh != 0;
    memory_64k = r.bl == 0;
    return true;
}

}  // namespace

void detectgraph(int16_t* driver, int16_t* mode) {
    *mode = 0;
    switch (display_combination()) {
    case DISPLAY_VGA_COLOUR:
    case DISPLAY_VGA_MONO: *driver = VGA; *mode = VGAHI; return;
    case DISPLAY_MCGA_COLOUR:
    case DISPLAY_MCGA_MONO: *driver = MCGA; *mode = MCGAHI; return;
    case DISPLAY_EGA_COLOUR: *driver = EGA; *mode = EGAHI; return;
    case DISPLAY_EGA_MONO: *driver = EGAMONO; *mode = 3; return;
    case DISPLAY_CGA: *driver = CGA; *mode = CGAHI; return;
    default: break;
    }
    bool mono = false;
    bool memory_64k = false;
    if (ega_present(mono, memory_64k)) {
        *driver = mono ? EGAMONO : (memory_64k ? EGA64 : EGA);
        *mode = mono ? 3 : EGAHI;
        return;
    }
    // No EGA BIOS: the equipment word tells colour from monochrome.
    if ((pc_peek16(SEG_BIOS_DATA, BDA_EQUIPMENT) & EQUIPMENT_VIDEO_MASK) == EQUIPMENT_VIDEO_MONO) {
        *driver = GRAPHICS_NOT_DETECTED;
        return;
    }
    *driver = CGA;
    *mode = CGAHI;
}
