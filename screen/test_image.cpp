#include "screen/test_image.h"

void show_test_image() {}
