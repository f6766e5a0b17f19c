// The 640x480x16 test picture.
#pragma once

#include <stdint.h>

// /T: on a VGA, draws the test picture in mode 12h, waits for a key and goes
// back to the previous mode; elsewhere does nothing.
void show_test_image();
