#include "platform/dos_file.h"

#include "platform/pc.h"

namespace {

constexpr uint8_t DOS_CREATE = 0x3C;
constexpr uint8_t DOS_OPEN = 0x3D;
constexpr uint8_t DOS_CLOSE = 0x3E;
constexpr uint8_t DOS_READ = 0x3F;
constexpr uint8_t DOS_WRITE = 0x40;
constexpr uint16_t NORMAL_ATTRIBUTES = 0;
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

int16_t dos_create(const char* name) {
    Regs r;
    pc_request(INT_DOS, DOS_CREATE << 8, 0, NORMAL_ATTRIBUTES, pc_near_address(name).offset, &r);
    return r.carry() ? DOS_NO_HANDLE : static_cast<int16_t>(r.ax);
}

bool dos_write(int16_t handle, const void* bytes, uint16_t count) {
    Regs r;
    pc_request(INT_DOS, DOS_WRITE << 8, static_cast<uint16_t>(handle), count, pc_near_address(bytes).offset, &r);
    return !r.carry() && r.ax == count;
}

void dos_close(int16_t handle) {
    Regs r = pc_regs();
    r.ah = DOS_CLOSE;
    r.bx = static_cast<uint16_t>(handle);
    pc_interrupt(INT_DOS, r);
}
