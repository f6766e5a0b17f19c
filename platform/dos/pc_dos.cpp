// The PC seam on the real machine: interrupts through the gate in crt0.S,
// the program's own addresses; far memory and ports are in far_memory.cpp.
#include "platform/pc.h"
#include "platform/dos/dos.h"

extern "C" void pc_intcall(Regs* r, uint8_t vector);
extern "C" void break_entry();

void pc_interrupt(uint8_t vector, Regs& r) { pc_intcall(&r, vector); }

#if defined(__i386__)  // the 8086 program has it in its assembly (i8086/crt0.S)
uint16_t dos_data_segment() {
    uint16_t ds;
    asm volatile("movw %%ds, %0" : "=r"(ds));
    return ds;
}
#endif

FarAddress pc_near_address(const void* object) {
    return FarAddress{dos_data_segment(),
                      static_cast<uint16_t>(reinterpret_cast<uintptr_t>(object))};
}

// In a .COM the code lies in the data segment too.
FarAddress pc_break_entry() { return pc_near_address(reinterpret_cast<const void*>(&break_entry)); }
