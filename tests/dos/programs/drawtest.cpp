// DRAWTEST.COM: draws the test picture with the program's own graphics
// layer and planar backend, and ends in mode 12h without waiting for a key,
// so that PROBE.COM can dump the planes for a comparison with the model.
//
// Exit status: 0 drawn, 1 the BIOS did not take mode 12h.
#include "platform/program.h"
#include "screen/graphics.h"
#include "screen/test_image.h"

int program_main(int, char**) {
    int16_t driver = VGA;
    int16_t mode = VGAHI;
    initgraph(&driver, &mode, "");
    if (driver < 0) return 1;
    draw_test_image();
    return 0;
}
