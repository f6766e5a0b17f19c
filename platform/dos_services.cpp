#include "platform/dos_services.h"

namespace {

constexpr uint8_t DOS_READ_NO_ECHO = 0x07;
constexpr uint8_t DOS_INPUT_STATUS = 0x0B;
constexpr uint8_t DOS_SET_VECTOR = 0x25;
constexpr uint8_t DOS_GET_VECTOR = 0x35;
constexpr uint8_t DOS_SWITCH_CHARACTER = 0x37;
constexpr uint8_t DOS_CREATE = 0x3C;
constexpr uint8_t DOS_OPEN = 0x3D;
constexpr uint8_t DOS_CLOSE = 0x3E;
constexpr uint8_t DOS_READ = 0x3F;
constexpr uint8_t DOS_WRITE = 0x40;
constexpr uint8_t DOS_IOCTL = 0x44;
constexpr uint8_t DOS_TERMINATE = 0x4C;

constexpr uint8_t SWITCH_CHARACTER_GET = 0x00;
constexpr uint8_t SWITCH_CHARACTER_UNKNOWN = 0xFF;  // AL when DOS lacks the service
constexpr uint8_t OPEN_READ_ONLY = 0x00;
constexpr uint8_t IOCTL_GET_DEVICE_INFORMATION = 0x00;
constexpr uint16_t DEVICE_INFORMATION_IS_DEVICE = 0x0080;
constexpr uint16_t NORMAL_ATTRIBUTES = 0;

// A handle-returning request: AX, or DOS_NO_HANDLE when the carry is set.
int16_t handle_or_none(const Regs& r) { return r.carry() ? DOS_NO_HANDLE : static_cast<int16_t>(r.ax); }

Regs request(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    Regs r;
    pc_request(INT_DOS, ax, bx, cx, dx, &r);
    return r;
}

uint16_t offset_of(const void* object) { return pc_near_address(object).offset; }

// Up to `count` bytes; the number read, 0 at the end, -1 on an error.
int16_t dos_read(int16_t handle, void* buffer, uint16_t count) {
    Regs r = request(pc_word(DOS_READ, 0), static_cast<uint16_t>(handle), count, offset_of(buffer));
    return r.carry() ? -1 : static_cast<int16_t>(r.ax);
}

}  // namespace

int16_t dos_read_file(const char* name, void* buffer, uint16_t size) {
    int16_t handle = handle_or_none(request(pc_word(DOS_OPEN, OPEN_READ_ONLY), 0, 0, offset_of(name)));
    if (handle == DOS_NO_HANDLE) return DOS_FILE_UNREADABLE;
    uint16_t filled = 0;
    int16_t got = dos_is_device(handle) ? -1 : 1;  // -1 from here on: unreadable
    while (got > 0 && filled < size) {
        got = dos_read(handle, static_cast<uint8_t*>(buffer) + filled, static_cast<uint16_t>(size - filled));
        filled = static_cast<uint16_t>(filled + got);
    }
    dos_close(handle);
    return got < 0 ? DOS_FILE_UNREADABLE : static_cast<int16_t>(filled);
}

int16_t dos_create(const char* name) {
    return handle_or_none(request(pc_word(DOS_CREATE, 0), 0, NORMAL_ATTRIBUTES, offset_of(name)));
}

bool dos_write(int16_t handle, const void* bytes, uint16_t count) {
    Regs r = request(pc_word(DOS_WRITE, 0), static_cast<uint16_t>(handle), count, offset_of(bytes));
    return !r.carry() && r.ax == count;
}

void dos_close(int16_t handle) { request(pc_word(DOS_CLOSE, 0), static_cast<uint16_t>(handle), 0, 0); }

bool dos_is_device(int16_t handle) {
    Regs r = request(pc_word(DOS_IOCTL, IOCTL_GET_DEVICE_INFORMATION), static_cast<uint16_t>(handle), 0, 0);
    return !r.carry() && (r.dx & DEVICE_INFORMATION_IS_DEVICE) != 0;
}

char dos_switch_character() {
    Regs r = request(pc_word(DOS_SWITCH_CHARACTER, SWITCH_CHARACTER_GET), 0, 0, 0);
    return r.al == SWITCH_CHARACTER_UNKNOWN ? '\0' : static_cast<char>(r.dl);
}

bool dos_input_waiting() { return request(pc_word(DOS_INPUT_STATUS, 0), 0, 0, 0).al != 0; }

uint8_t dos_read_character() { return request(pc_word(DOS_READ_NO_ECHO, 0), 0, 0, 0).al; }

FarAddress dos_get_vector(uint8_t vector) {
    Regs r = request(pc_word(DOS_GET_VECTOR, vector), 0, 0, 0);
    return FarAddress{r.es, r.bx};
}

[[gnu::noinline]] void dos_set_vector(uint8_t vector, FarAddress handler) {
    Regs r = pc_regs();
    r.ax = pc_word(DOS_SET_VECTOR, vector);
    r.ds = handler.segment;
    r.dx = handler.offset;
    pc_interrupt(INT_DOS, r);
}

void dos_exit(uint8_t status) {
    request(pc_word(DOS_TERMINATE, status), 0, 0, 0);
    for (;;) {
    }
}
