// The video BIOS layer: the exact request each operation makes (registers
// and the table bytes the BIOS reads), and how the model's VGA BIOS answers.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/sim/sim.h"
#include "tests/unit/expected_colours.h"
#include "tests/unit/request_cases.h"
#include "vga/vga_bios.h"

namespace {

using namespace request_cases;

// 64 triples of distinct components for the block requests: byte k is
// 5k+1, kept to six bits.
Bytes dac_table() {
    Bytes t;
    for (int k = 0; k < 64 * 3; ++k) t.push_back(static_cast<uint8_t>((5 * k + 1) & 0x3F));
    return t;
}

const Bytes PALETTE_TABLE = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 10, 11, 12, 13, 14, 15, 33};

void fresh_machine() {
    sim::reset();
    sim::machine().trace.clear();
}

// ------------------------------------------------------------ requests

// Tables must outlive the call that hands their address to the BIOS.
const Bytes DAC_TABLE = dac_table();

const RequestCase REQUEST_CASES[] = {
    {"dac register", [] { vga_set_dac_register(20, 63, 1, 2); }, 0x1010, 0x0014, 0x0102, 0x3F00, {}},
    // Registers are 16 bits wide in BX, so the high byte goes too; components
    // are 8-bit registers and lose theirs.
    {"dac register wide", [] { vga_set_dac_register(0x0114, 0x013F, 0x0200, 0x0315); }, 0x1010, 0x0114, 0x0015,
     0x3F00, {}},
    {"dac block", [] { vga_set_dac_block(DAC_TABLE.data(), 64); }, 0x1012, 0x0000, 0x0040, DX_IS_AN_OFFSET, DAC_TABLE},
    {"dac block of two", [] { vga_set_dac_block(DAC_TABLE.data() + 3, 2); }, 0x1012, 0x0000, 0x0002,
     DX_IS_AN_OFFSET, Bytes{16, 21, 26, 31, 36, 41}},
    {"all palette registers", [] { vga_set_all_palette_registers(PALETTE_TABLE.data()); }, 0x1002, 0x0000, 0x0000,
     DX_IS_AN_OFFSET, PALETTE_TABLE},
    {"border", [] { vga_set_border(0x0106); }, 0x1001, 0x0600, 0x0000, 0x0000, {}},
    {"grey", [] { vga_sum_to_grey(0, 255); }, 0x101B, 0x0000, 0x00FF, 0x0000, {}},
    {"grey wide", [] { vga_sum_to_grey(0x0102, 0x0304); }, 0x101B, 0x0102, 0x0304, 0x0000, {}},
    {"loading enable", [] { vga_default_palette_loading(true); }, 0x1200, 0x0031, 0x0000, 0x0000, {}},
    {"loading disable", [] { vga_default_palette_loading(false); }, 0x1201, 0x0031, 0x0000, 0x0000, {}},
    {"blink on", [] { vga_set_blink(true); }, 0x1003, 0x0001, 0x0000, 0x0000, {}},
    {"blink off", [] { vga_set_blink(false); }, 0x1003, 0x0000, 0x0000, 0x0000, {}},
    {"refresh on", [] { vga_video_refresh(true); }, 0x1200, 0x0036, 0x0000, 0x0000, {}},
    {"refresh off", [] { vga_video_refresh(false); }, 0x1201, 0x0036, 0x0000, 0x0000, {}},
};

TEST(VgaBiosRequests, EachOperationIsOneRequestWithItsRegisters) { expect_one_request_each(REQUEST_CASES); }

// AL of the print-screen request carries nothing, so only AH and BL count.
TEST(VgaBiosRequests, AlternatePrintScreenIsFunction12hWithBl20h) {
    fresh_machine();
    vga_alternate_print_screen();
    ASSERT_EQ(sim::machine().trace.size(), 1u);
    const sim::Request& q = sim::machine().trace[0];
    EXPECT_EQ(q.vector, 0x10);
    EXPECT_EQ(q.in.ah, 0x12);
    EXPECT_EQ(q.in.bl, 0x20);
    EXPECT_TRUE(sim::machine().alternate_print_screen);
}

// ------------------------------------------------------- model answers

TEST(VgaBiosModel, DacBlockOfSixtyFourLeavesTheRegistersAbove) {
    fresh_machine();
    sim::Machine& m = sim::machine();
    for (int i = 0; i < 256; ++i) m.dac[i][0] = m.dac[i][1] = m.dac[i][2] = 7;
    vga_set_dac_block(DAC_TABLE.data(), 64);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(m.dac[i][0], DAC_TABLE[i * 3]) << i;
        EXPECT_EQ(m.dac[i][1], DAC_TABLE[i * 3 + 1]) << i;
        EXPECT_EQ(m.dac[i][2], DAC_TABLE[i * 3 + 2]) << i;
    }
    for (int i = 64; i < 256; ++i) EXPECT_EQ(m.dac[i][0] + m.dac[i][1] + m.dac[i][2], 21) << i;
}

TEST(VgaBiosModel, DacRegisterKeepsTheLowSixBitsOfEachComponent) {
    fresh_machine();
    vga_set_dac_register(200, 0x7F, 0x40, 0xC5);
    EXPECT_EQ(sim::machine().dac[200][0], 0x3F);
    EXPECT_EQ(sim::machine().dac[200][1], 0x00);
    EXPECT_EQ(sim::machine().dac[200][2], 0x05);
}

TEST(VgaBiosModel, GreyOfTheTextColoursAndRegister255Untouched) {
    fresh_machine();
    sim::Machine& m = sim::machine();
    m.dac[255][0] = 10;
    m.dac[255][1] = 20;
    m.dac[255][2] = 30;
    m.dac[254][0] = 63;
    m.dac[254][1] = 63;
    m.dac[254][2] = 63;
    vga_sum_to_grey(0, 255);
    const auto& registers = expected::TEXT_COLOUR_REGISTERS;
    const auto& greys = expected::TEXT_COLOUR_GREYS;
    for (int i = 0; i < 16; ++i) {
        const uint8_t* rgb = m.dac[registers[i]];
        EXPECT_EQ(rgb[0], greys[i]) << i;
        EXPECT_EQ(rgb[1], greys[i]) << i;
        EXPECT_EQ(rgb[2], greys[i]) << i;
    }
    EXPECT_EQ(m.dac[254][0], 63);  // white stays white: the weights add up to 256
    EXPECT_EQ(m.dac[255][0], 10);
    EXPECT_EQ(m.dac[255][1], 20);
    EXPECT_EQ(m.dac[255][2], 30);
}

TEST(VgaBiosModel, AllPaletteRegistersAndBorder) {
    fresh_machine();
    vga_set_all_palette_registers(PALETTE_TABLE.data());
    sim::Machine& m = sim::machine();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.palette[i], PALETTE_TABLE[i]) << i;
    EXPECT_EQ(m.overscan, 33);
    vga_set_border(0x0105);
    EXPECT_EQ(m.overscan, 5);
}

TEST(VgaBiosModel, BlinkSwitchFollowsInBdaModeSelect) {
    fresh_machine();
    vga_set_blink(false);
    EXPECT_FALSE(sim::machine().blink);
    EXPECT_EQ(sim::bda8(0x65) & 0x20, 0);
    vga_set_blink(true);
    EXPECT_TRUE(sim::machine().blink);
    EXPECT_EQ(sim::bda8(0x65) & 0x20, 0x20);
}

TEST(VgaBiosModel, RefreshSwitch) {
    fresh_machine();
    vga_video_refresh(false);
    EXPECT_FALSE(sim::machine().refresh_on);
    EXPECT_EQ(sim::machine().trace.back().out.al, 0x12);
    vga_video_refresh(true);
    EXPECT_TRUE(sim::machine().refresh_on);
}

// A mode set with loading disabled keeps the DAC and palette registers;
// with loading enabled it brings back the defaults of 0..63 and leaves
// 64..255 alone, as DOSBox's VGA BIOS does.
TEST(VgaBiosModel, DefaultPaletteLoadingAndModeSet) {
    for (bool disable : {true, false}) {
        SCOPED_TRACE(disable ? "disabled" : "enabled");
        fresh_machine();
        sim::Machine& m = sim::machine();
        vga_set_dac_register(20, 1, 2, 3);
        vga_set_dac_register(100, 4, 5, 6);
        vga_set_border(9);
        Regs set = pc_regs();
        set.ax = 0x1000;  // palette register 6 := 3Fh
        set.bx = 0x3F06;
        pc_interrupt(0x10, set);
        vga_default_palette_loading(!disable);
        EXPECT_EQ(sim::machine().trace.back().out.al, 0x12);
        EXPECT_EQ(sim::bda8(0x89) & 0x08, disable ? 0x08 : 0x00);
        Regs mode = pc_regs();
        mode.ax = 0x0003;
        pc_interrupt(0x10, mode);
        EXPECT_EQ(m.dac[20][0], disable ? 1 : 42);
        EXPECT_EQ(m.dac[20][1], disable ? 2 : 21);
        EXPECT_EQ(m.dac[20][2], disable ? 3 : 0);
        EXPECT_EQ(m.palette[6], disable ? 0x3F : 20);
        EXPECT_EQ(m.overscan, disable ? 9 : 0);
        EXPECT_EQ(m.dac[100][0], 4);
        EXPECT_EQ(m.dac[100][2], 6);
    }
}

// The readers: what the model hands back is what was set.
TEST(VgaBiosModel, ReadersAnswerWhatWasSet) {
    fresh_machine();
    vga_set_all_palette_registers(PALETTE_TABLE.data());
    vga_set_dac_register(77, 11, 22, 33);
    std::array<uint8_t, 17> palette{};
    FarAddress a = pc_near_address(palette.data());
    Regs r = pc_regs();
    r.ax = 0x1009;
    r.es = a.segment;
    r.dx = a.offset;
    pc_interrupt(0x10, r);
    EXPECT_EQ(Bytes(palette.begin(), palette.end()), PALETTE_TABLE);
    EXPECT_EQ(sim::machine().trace.back().table_written.size(), 17u);

    r = pc_regs();
    r.ax = 0x1007;
    r.bl = 2;
    pc_interrupt(0x10, r);
    EXPECT_EQ(r.bh, 7);
    r = pc_regs();
    r.ax = 0x1008;
    pc_interrupt(0x10, r);
    EXPECT_EQ(r.bh, 33);
    r = pc_regs();
    r.ax = 0x1015;
    r.bl = 77;
    pc_interrupt(0x10, r);
    EXPECT_EQ(r.dh, 11);
    EXPECT_EQ(r.ch, 22);
    EXPECT_EQ(r.cl, 33);

    std::array<uint8_t, 6> block{};
    a = pc_near_address(block.data());
    r = pc_regs();
    r.ax = 0x1017;
    r.bx = 76;
    r.cx = 2;
    r.es = a.segment;
    r.dx = a.offset;
    pc_interrupt(0x10, r);
    EXPECT_EQ(Bytes(block.begin(), block.end()), (Bytes{0, 0, 0, 11, 22, 33}));
}

// The model's MCGA: its BIOS serves no palette register or border request
// (of 1000h only BX=0712h, which the model keeps nothing of), text colour n
// shows DAC register n, and a text mode set loads its own 32 DAC registers
// unless loading is disabled.
TEST(VgaBiosModel, McgaHasNoPaletteRegisters) {
    for (bool disable : {false, true}) {
        SCOPED_TRACE(disable ? "disabled" : "enabled");
        sim::Config config;
        config.adapter = sim::Adapter::MCGA;
        sim::reset(config);
        sim::Machine& m = sim::machine();
        for (int i = 0; i < 16; ++i) EXPECT_EQ(m.palette[i], i) << i;
        for (int i = 0; i < 32; ++i)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(m.dac[i][c], sim::MCGA_TEXT_DAC[i][c]) << i;
        vga_set_all_palette_registers(PALETTE_TABLE.data());
        vga_set_border(9);
        vga_set_palette_register(6, 0x3F);
        vga_set_palette_register(0x12, 0x07);  // BX=0712h
        for (int i = 0; i < 16; ++i) EXPECT_EQ(m.palette[i], i) << i;
        EXPECT_EQ(m.overscan, 0);
        Regs r = pc_regs();
        r.ax = 0x1008;
        r.bh = 0x55;
        pc_interrupt(0x10, r);
        EXPECT_EQ(r.bh, 0x55) << "1008h answered";
        vga_set_dac_register(6, 63, 0, 0);
        vga_set_dac_register(25, 1, 2, 3);
        vga_default_palette_loading(!disable);
        Regs mode = pc_regs();
        mode.ax = 0x0003;
        pc_interrupt(0x10, mode);
        EXPECT_EQ(m.dac[6][0], disable ? 63 : 42);
        EXPECT_EQ(m.dac[6][1], disable ? 0 : 21);
        EXPECT_EQ(m.dac[25][0], disable ? 1 : 0x20);
    }
}

}  // namespace
