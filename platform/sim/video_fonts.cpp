// The model's character generator: font requests (AH=11h).
#include "platform/sim/sim.h"

namespace sim {

void font_request(Regs& r) { (void)r; }

}  // namespace sim
