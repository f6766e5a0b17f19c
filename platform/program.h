// The entry routine that each program built on the seam provides.
#pragma once

// Runs the program on the argument vector (entry 0 its name). May end the
// program itself; a returned value becomes the exit status.
int program_main(int argc, char** argv);
