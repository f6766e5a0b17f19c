// What only the DOS side of the seam offers: the program's own segment and
// port access (the planar graphics backend needs the VGA's registers).
#pragma once

#include <stdint.h>

uint16_t dos_data_segment();
void port_out8(uint16_t port, uint8_t value);
void port_out16(uint16_t port, uint16_t value);
uint8_t port_in8(uint16_t port);
