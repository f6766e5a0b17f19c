// KROMAT's program entry on both targets.
#include "cli/kromat.h"
#include "platform/program.h"

int program_main(int argc, char** argv) { kromat_main(static_cast<int16_t>(argc), argv); }
