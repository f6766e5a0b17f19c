// The model's VGA colour state: palette requests (AH=10h), the special
// requests of AH=12h, and the default palette of a mode set. Answers follow
// the IBM VGA BIOS: components are 6-bit, palette registers too.
#include "platform/sim/bios.h"
#include "platform/sim/sim.h"

namespace sim {

namespace {

constexpr uint8_t GREY_MAX = 63;
constexpr int PALETTE_REGISTERS = 16;
constexpr uint8_t PALETTE_REGISTER_BITS = 0x3F;
constexpr size_t TRIPLE = 3;

uint8_t* dac_register(uint32_t index) { return machine().dac[index % DAC_REGISTERS]; }

// 1000h/1007h address the attribute controller: 0..15 the palette
// registers, 11h the overscan register; other indices do nothing.
void set_palette_register(uint8_t index, uint8_t value) {
    Machine& m = machine();
    if (index < PALETTE_REGISTERS) m.palette[index] = value & PALETTE_REGISTER_BITS;
    else if (index == palette::OVERSCAN_INDEX) m.overscan = value;
}

uint8_t get_palette_register(uint8_t index) {
    Machine& m = machine();
    if (index < PALETTE_REGISTERS) return m.palette[index];
    if (index == palette::OVERSCAN_INDEX) return m.overscan;
    return 0;
}

void set_all_palette_registers(const Regs& r) {
    const uint8_t* table = read_table(r.es, r.dx, palette::TABLE_SIZE);
    Machine& m = machine();
    for (int i = 0; i < PALETTE_REGISTERS; ++i) m.palette[i] = table[i] & PALETTE_REGISTER_BITS;
    m.overscan = table[PALETTE_REGISTERS];
}

void get_all_palette_registers(const Regs& r) {
    Machine& m = machine();
    uint8_t table[palette::TABLE_SIZE];
    for (int i = 0; i < PALETTE_REGISTERS; ++i) table[i] = m.palette[i];
    table[PALETTE_REGISTERS] = m.overscan;
    write_table(r.es, r.dx, table, sizeof table);
}

void set_blink(uint8_t on) {
    Machine& m = machine();
    m.blink = on != palette::BLINK_OFF;
    uint8_t select = bda8(BDA_MODE_SELECT);
    set_bda8(BDA_MODE_SELECT, m.blink ? select | MODE_SELECT_BLINK : select & ~MODE_SELECT_BLINK);
}

void set_dac_block(const Regs& r) {
    const uint8_t* table = read_table(r.es, r.dx, TRIPLE * r.cx);
    for (uint32_t i = 0; i < r.cx; ++i)
        for (size_t c = 0; c < TRIPLE; ++c) dac_register(r.bx + i)[c] = dac_component(table[i * TRIPLE + c]);
}

void get_dac_block(const Regs& r) {
    std::vector<uint8_t> table(TRIPLE * r.cx);
    for (uint32_t i = 0; i < r.cx; ++i)
        for (size_t c = 0; c < TRIPLE; ++c) table[i * TRIPLE + c] = dac_register(r.bx + i)[c];
    write_table(r.es, r.dx, table.data(), table.size());
}

// The weighting of the open VGA BIOSes: 30% red, 59% green, 11% blue.
void sum_to_grey(const Regs& r) {
    for (uint32_t i = 0; i < r.cx; ++i) {
        uint8_t* rgb = dac_register(r.bx + i);
        uint32_t grey = (77u * rgb[0] + 151u * rgb[1] + 28u * rgb[2] + 128u) >> 8;
        if (grey > GREY_MAX) grey = GREY_MAX;
        rgb[0] = rgb[1] = rgb[2] = static_cast<uint8_t>(grey);
    }
}

}  // namespace

// Every mode the model sets gets the 16-colour modes' palette (mode 7's
// monochrome one is not modelled). An MCGA's fixed wiring of text colour n
// to DAC register n stands in its palette registers, which no request
// changes there.
void load_default_palette(uint8_t mode) {
    (void)mode;
    Machine& m = machine();
    if (m.config.adapter == Adapter::MCGA) {
        for (int i = 0; i < MCGA_TEXT_DAC_REGISTERS; ++i)
            for (size_t c = 0; c < TRIPLE; ++c) m.dac[i][c] = MCGA_TEXT_DAC[i][c];
        for (int i = 0; i < PALETTE_REGISTERS; ++i) m.palette[i] = static_cast<uint8_t>(i);
        m.overscan = DEFAULT_OVERSCAN;
        return;
    }
    for (int i = 0; i < DEFAULT_DAC_REGISTERS; ++i)
        for (size_t c = 0; c < TRIPLE; ++c) m.dac[i][c] = DEFAULT_DAC[i][c];
    for (int i = 0; i < PALETTE_REGISTERS; ++i) m.palette[i] = DEFAULT_PALETTE_REGISTERS[i];
    m.overscan = DEFAULT_OVERSCAN;
}

namespace {

// The palette register requests that an MCGA's BIOS does not serve.
bool mcga_lacks(const Regs& r) {
    switch (r.al) {
    case palette::SET_REGISTER: return r.bx != MCGA_ONLY_PALETTE_REGISTER_REQUEST;
    case palette::SET_BORDER:
    case palette::SET_ALL:
    case palette::GET_REGISTER:
    case palette::GET_BORDER:
    case palette::GET_ALL: return true;
    default: return false;
    }
}

}  // namespace

void palette_request(Regs& r) {
    if (machine().config.adapter == Adapter::MCGA && mcga_lacks(r)) return;
    switch (r.al) {
    case palette::SET_REGISTER:
        if (machine().config.adapter != Adapter::MCGA) set_palette_register(r.bl, r.bh);
        break;
    case palette::SET_BORDER: machine().overscan = r.bh; break;
    case palette::SET_ALL: set_all_palette_registers(r); break;
    case palette::TOGGLE_BLINK: set_blink(r.bl); break;
    case palette::GET_REGISTER: r.bh = get_palette_register(r.bl); break;
    case palette::GET_BORDER: r.bh = machine().overscan; break;
    case palette::GET_ALL: get_all_palette_registers(r); break;
    case palette::SET_DAC: {
        uint8_t* rgb = dac_register(r.bx);
        rgb[0] = dac_component(r.dh);
        rgb[1] = dac_component(r.ch);
        rgb[2] = dac_component(r.cl);
        break;
    }
    case palette::SET_DAC_BLOCK: set_dac_block(r); break;
    case palette::GET_DAC: {
        const uint8_t* rgb = dac_register(r.bl);
        r.dh = rgb[0];
        r.ch = rgb[1];
        r.cl = rgb[2];
        break;
    }
    case palette::GET_DAC_BLOCK: get_dac_block(r); break;
    case palette::SUM_TO_GREY: sum_to_grey(r); break;
    default: break;
    }
}

void special_request(Regs& r) {
    Machine& m = machine();
    switch (r.bl) {
    case special::ALTERNATE_PRINT_SCREEN: m.alternate_print_screen = true; break;
    case special::DEFAULT_PALETTE_LOADING: {
        uint8_t flags = bda8(BDA_VIDEO_FLAGS);
        if (r.al == special::SWITCH_ON) set_bda8(BDA_VIDEO_FLAGS, flags & ~VIDEO_FLAGS_NO_PALETTE_LOAD);
        else if (r.al == special::SWITCH_OFF) set_bda8(BDA_VIDEO_FLAGS, flags | VIDEO_FLAGS_NO_PALETTE_LOAD);
        else break;
        r.al = special::SUPPORTED;
        break;
    }
    case special::SELECT_SCAN_LINES: {
        static constexpr uint8_t FLAGS[] = {VIDEO_FLAGS_200_LINES, 0, VIDEO_FLAGS_400_LINES};
        if (r.al > special::SCAN_LINES_400) break;
        set_bda8(BDA_VIDEO_FLAGS, static_cast<uint8_t>((bda8(BDA_VIDEO_FLAGS) & ~VIDEO_FLAGS_SCAN_LINES) | FLAGS[r.al]));
        r.al = special::SUPPORTED;
        break;
    }
    case special::VIDEO_ADDRESSING:
        if (r.al == special::SWITCH_ON) m.video_addressing = true;
        else if (r.al == special::SWITCH_OFF) m.video_addressing = false;
        else break;
        r.al = special::SUPPORTED;
        break;
    case special::VIDEO_REFRESH:
        if (r.al == special::SWITCH_ON) m.refresh_on = true;
        else if (r.al == special::SWITCH_OFF) m.refresh_on = false;
        else break;
        r.al = special::SUPPORTED;
        break;
    default: break;
    }
}

}  // namespace sim
