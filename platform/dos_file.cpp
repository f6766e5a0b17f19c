#include "platform/dos_file.h"

#include "platform/pc.h"

namespace {

constexpr uint8_t DOS_OPEN = 0x3D;
constexpr uint8_t DOS_CLOSE = 0x3E;
constexpr uint8_t DOS_READ = 0x3F;
constexpr uint8_t OPEN_READ_ONLY = 0x00;

}  // namespace

int16_t dos_open_read(const char* name) {
    Regs r = pc_regs();
    r.ah = DOS_OPEN;
    r.al = OPEN_READ_ONLY;
    r.dx = pc_near_address(name).offset;
    pc_interrupt(INT_DOS, r);
    return r.carry() ? DOS_NO_HANDLE : static_cast<int16_t>(r.ax);
}

int16_t dos_read(int16_t handle, void* buffer, uint16_t count) {
    Regs r = pc_regs();
    r.ah = DOS_READ;
    r.bx = static_cast<uint16_t>(handle);
    r.cx = count;
    r.dx = pc_near_address(buffer).offset;
    pc_interrupt(INT_DOS, r);
    return r.carry() ? -1 : static_cast<int16_t>(r.ax);
}

void dos_close(int16_t handle) {
    Regs r = pc_regs();
    r.ah = DOS_CLOSE;
    r.bx = static_cast<uint16_t>(handle);
    pc_interrupt(INT_DOS, r);
}
