#include "screen/blanking.h"

int16_t wait_key(int16_t column, int16_t row) {
    (void)column;
    (void)row;
    return 0;
}

void blank_screen() {}
