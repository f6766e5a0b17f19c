#include "platform/pc.h"

// On DOS pc_request is assembly (platform/dos/crt0.S).
#if !KROMAT_DOS
void pc_request(uint8_t vector, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, Regs* out) {
    Regs r = pc_regs();
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    pc_interrupt(vector, r);
    if (out != nullptr) *out = r;
}
#endif

void pc_request_table(uint8_t vector, uint16_t ax, uint16_t bx, uint16_t cx, const void* table, Regs* out) {
    Regs r = pc_regs();
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    pc_table_address(r, r.dx, table);
    pc_interrupt(vector, r);
    if (out != nullptr) *out = r;
}
