// The model's BIOS keyboard service (INT 16h).
#include "platform/sim/sim.h"

namespace sim {

void keyboard_request(Regs& r) { (void)r; }

}  // namespace sim
