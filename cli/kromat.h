// The entry routine of KROMAT: adapter check, usage, and the option loop.
#pragma once

#include <stdint.h>

// Returns only on a VGA or MCGA; otherwise the adapter message and status 1.
void require_vga();

// Runs one command line; every path ends the program.
[[noreturn]] void kromat_main(int16_t argc, char** argv);
