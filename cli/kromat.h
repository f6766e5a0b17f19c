// The entry routine of KROMAT: adapter check, usage, and the option loop.
#pragma once

#include <stdint.h>

// Returns only on a VGA or MCGA; otherwise the adapter message and status 1.
void require_vga();

// The run of one command line in two steps, for a caller that looks at the
// machine between options: kromat_start (console, scanner, adapter check,
// the usage when there are no arguments), then kromat_next until it returns
// false (no option left). Either may end the program itself.
void kromat_start(int16_t argc);
bool kromat_next(int16_t argc, char** argv);

// Runs one command line; every path ends the program.
[[noreturn]] void kromat_main(int16_t argc, char** argv);
