// The model's state in the dump layout of state/state_dump.h, so that
// kromat-picture and the emulator tests' readers serve model and DOSBox
// alike. Like PROBE.COM it carries the ROM 8x16 font that 1130h BH=6 points
// at, so pictures of the model show its text.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/sim/sim.h"
#include "state/state_dump.h"

namespace state {

inline std::vector<uint8_t> dump_machine(const sim::Machine& m) {
    constexpr uint32_t BDA_LINEAR = SEG_BIOS_DATA * 16u;
    constexpr uint32_t COLOUR_TEXT_LINEAR = SEG_COLOUR_TEXT * 16u;
    constexpr uint32_t MONO_TEXT_LINEAR = 0xB0000;
    constexpr uint8_t MODE_TEXT_MONO = 0x07;
    constexpr uint8_t SEQUENCER_8_DOT = 0x01;
    constexpr uint32_t ROM_FONT_LINEAR = sim::ROM_SEGMENT * 16u + sim::ROM_FONT_8X16;

    // Sized once for the mode: growing the vector later draws a false
    // -Warray-bounds from GCC 12 at -O3.
    const uint8_t mode = m.memory[BDA_LINEAR + BDA_VIDEO_MODE];
    std::vector<uint8_t> dump(mode == STATE_PLANAR_MODE ? STATE_FULL_SIZE : STATE_BASE_SIZE, 0);
    std::memcpy(dump.data() + STATE_BDA_OFFSET, m.memory.data() + BDA_LINEAR, STATE_BDA_SIZE);
    // Sequencer register 1 as a VGA BIOS leaves it: 9-dot text, 8-dot
    // graphics; bit 5 while refresh is off.
    const uint8_t clocking = static_cast<uint8_t>((mode == STATE_PLANAR_MODE ? SEQUENCER_8_DOT : 0) |
                                                  (m.refresh_on ? 0 : STATE_SEQUENCER_SCREEN_OFF));
    state_write_header(dump.data(), clocking,
                       static_cast<uint8_t>(STATE_FLAG_FONT | (mode == STATE_PLANAR_MODE ? STATE_FLAG_PLANES : 0)));
    std::memcpy(dump.data() + STATE_DAC_OFFSET, m.dac, STATE_DAC_SIZE);
    std::memcpy(dump.data() + STATE_PALETTE_OFFSET, m.palette, 16);
    dump[STATE_PALETTE_OFFSET + STATE_OVERSCAN_INDEX] = m.overscan;
    std::memcpy(dump.data() + STATE_FONT_OFFSET, m.memory.data() + ROM_FONT_LINEAR, STATE_FONT_SIZE);
    const uint32_t text = mode == MODE_TEXT_MONO ? MONO_TEXT_LINEAR : COLOUR_TEXT_LINEAR;
    std::memcpy(dump.data() + STATE_SCREEN_OFFSET, m.memory.data() + text, state_screen_bytes(dump.data()));
    if (mode == STATE_PLANAR_MODE) {
        uint8_t* planes[STATE_PLANE_COUNT];
        for (int p = 0; p < STATE_PLANE_COUNT; ++p) planes[p] = dump.data() + STATE_PLANES_OFFSET + p * STATE_PLANE_SIZE;
        framebuffer_to_planes(m.framebuffer.data(), planes);
    }
    return dump;
}

}  // namespace state
