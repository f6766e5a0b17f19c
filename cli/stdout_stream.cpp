#include "cli/stdout_stream.h"

#include "platform/pc.h"

namespace {

constexpr uint8_t DOS_IOCTL = 0x44;
constexpr uint8_t IOCTL_GET_DEVICE_INFORMATION = 0x00;
constexpr uint16_t DEVICE_INFORMATION_IS_DEVICE = 0x0080;
constexpr uint8_t DOS_WRITE_HANDLE = 0x40;
constexpr int BUFFER_SIZE = 512;

char buffer[BUFFER_SIZE];
int16_t buffered;
bool unbuffered;

void write_handle(const char* bytes, int16_t count) {
    if (count <= 0) return;
    Regs r = pc_regs();
    r.ah = DOS_WRITE_HANDLE;
    r.bx = STDOUT_HANDLE;
    r.cx = static_cast<uint16_t>(count);
    r.dx = pc_near_address(bytes).offset;
    pc_interrupt(INT_DOS, r);
}

void put(char c) {
    buffer[buffered++] = c;
    if (buffered == BUFFER_SIZE) stdout_flush();
}

}  // namespace

bool dos_is_character_device(uint16_t handle) {
    Regs r = pc_regs();
    r.ah = DOS_IOCTL;
    r.al = IOCTL_GET_DEVICE_INFORMATION;
    r.bx = handle;
    pc_interrupt(INT_DOS, r);
    return !r.carry() && (r.dx & DEVICE_INFORMATION_IS_DEVICE) != 0;
}

void stdout_start() {
    buffered = 0;
    unbuffered = dos_is_character_device(STDOUT_HANDLE);
}

void stdout_write(const char* text) {
    for (; *text != '\0'; ++text) {
        if (*text == '\n') put('\r');
        put(*text);
    }
    if (unbuffered) stdout_flush();
}

void stdout_flush() {
    write_handle(buffer, buffered);
    buffered = 0;
}
