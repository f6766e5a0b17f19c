#include "cli/kromat.h"

#include "cli/messages.h"
#include "cli/options.h"
#include "screen/blanking.h"
#include "screen/break_guard.h"
#include "screen/graphics.h"
#include "screen/test_image.h"
#include "vga/palette_commands.h"
#include "vga/vga_bios.h"

namespace {

constexpr int16_t GREY_FIRST_REGISTER = 0;
constexpr int16_t GREY_REGISTER_COUNT = 255;

// The option letter as the dispatch knows it: a..z folded to upper case.
int16_t fold_option_letter(int16_t letter) { return letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter; }

// Carries out one folded option letter with the scanner's option_argument;
// '?' writes the usage and ends with status 1.
void run_option(int16_t letter) {
    switch (letter) {
    case 'B': set_border_colour(option_argument); break;
    case 'C': set_blinking(option_argument); break;
    case 'D':
        vga_default_palette_loading(false);
        show_message(OK_MESSAGE);
        break;
    case 'E': vga_default_palette_loading(true); break;
    case 'G': vga_sum_to_grey(GREY_FIRST_REGISTER, GREY_REGISTER_COUNT); break;
    case 'L': load_palette_file(option_argument); break;
    case 'P': install_print_screen(); break;
    case 'R': restore_palette(); break;
    case 'S': set_colour(option_argument); break;
    case 'T':
        guard_display(ScreenTool::TEST_IMAGE);
        show_test_image();
        release_display();
        break;
    case 'X':
        guard_display(ScreenTool::BLANKING);
        blank_screen();
        release_display();
        break;
    default:  // '?': the option itself, or an invalid one
        show_usage();
        end_program(1);
    }
}

}  // namespace

void require_vga() {
    int16_t driver = 0;
    int16_t mode = 0;
    detectgraph(&driver, &mode);
    select_colour_adapter(driver == MCGA);
    if (driver == VGA || driver == MCGA) return;
    show_message(NEEDS_VGA_MESSAGE);
    end_program(1);
}

void kromat_start(int16_t argc) {
    messages_start();
    option_scanner_start();
    require_vga();
    if (argc == 1) {
        show_usage();
        end_program(1);
    }
}

bool kromat_next(int16_t argc, char** argv) {
    int16_t letter = next_option(argc, argv, OPTION_LETTERS);
    if (letter == OPTIONS_END) return false;
    run_option(fold_option_letter(letter));
    return true;
}

void kromat_main(int16_t argc, char** argv) {
    kromat_start(argc);
    while (kromat_next(argc, argv)) {
    }
    end_program(0);
}
