#include "vga/palette_commands.h"

void set_colour(char*) {}
void set_border_colour(char*) {}
void set_blinking(char*) {}
void load_palette_file(char*) {}
void install_print_screen() {}
void restore_palette() {}
