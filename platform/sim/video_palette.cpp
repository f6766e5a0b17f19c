// The model's VGA colour state: palette requests (AH=10h), the special
// requests of AH=12h, and the default palette of a mode set.
#include "platform/sim/sim.h"
#include "vga/palette_commands.h"

namespace sim {

void load_default_palette(uint8_t mode) {
    (void)mode;
    Machine& m = machine();
    for (int i = 0; i < DEFAULT_DAC_REGISTERS; ++i)
        for (int c = 0; c < 3; ++c) m.dac[i][c] = dac_defaults[i * 3 + c];
    for (int i = 0; i < 16; ++i) m.palette[i] = palette_register_defaults[i];
    m.overscan = palette_register_defaults[16];
}

void palette_request(Regs& r) { (void)r; }

void special_request(Regs& r) { (void)r; }

}  // namespace sim
