// The model's DOS (INT 21h): switch character, device information, handle
// I/O on host files, console input, program end.
#include <fstream>
#include <sstream>

#include "platform/sim/sim.h"

namespace sim {

namespace {

constexpr uint16_t STDIN_HANDLE = 0;
constexpr uint16_t STDOUT_HANDLE = 1;
constexpr uint16_t DEVICE_INFO_CONSOLE = 0x0083;  // device, console in and out
constexpr uint16_t DEVICE_INFO_NUL = 0x0084;
constexpr uint16_t ERROR_FILE_NOT_FOUND = 2;
constexpr uint16_t ERROR_INVALID_HANDLE = 6;

void fail(Regs& r, uint16_t code) {
    r.ax = code;
    r.flags |= 1;
}

bool read_host_file(const std::string& dos_name, std::string& bytes) {
    std::string path = dos_name;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    const std::string& dir = machine().config.directory;
    if (!dir.empty() && (path.empty() || path[0] != '/')) path = dir + "/" + path;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

void write_stdout(const uint8_t* bytes, uint16_t count) {
    Machine& m = machine();
    switch (m.config.output) {
    case Output::FILE: m.output.append(reinterpret_cast<const char*>(bytes), count); break;
    case Output::NUL_DEVICE: break;
    case Output::CONSOLE:
        for (uint16_t i = 0; i < count; ++i) teletype(bytes[i]);
        break;
    }
}

bool input_waiting() {
    Machine& m = machine();
    if (m.config.input == Input::FILE) return m.input_position < m.input.size();
    return m.pending_extended_scan >= 0 || !m.keyboard.empty();
}

uint8_t read_input() {
    Machine& m = machine();
    if (m.config.input == Input::FILE) {
        // At the end of a file DOS hands out Ctrl-Z.
        if (m.input_position >= m.input.size()) return 0x1A;
        return static_cast<uint8_t>(m.input[m.input_position++]);
    }
    if (m.pending_extended_scan >= 0) {
        uint8_t scan = static_cast<uint8_t>(m.pending_extended_scan);
        m.pending_extended_scan = -1;
        return scan;
    }
    if (m.keyboard.empty()) throw Stalled{"DOS character read with no key and no input"};
    uint16_t key = m.keyboard.front();
    m.keyboard.pop_front();
    uint8_t character = static_cast<uint8_t>(key);
    if (character == 0) m.pending_extended_scan = key >> 8;
    return character;
}

}  // namespace

void dos_request(Regs& r) {
    Machine& m = machine();
    switch (r.ah) {
    case 0x07: r.al = read_input(); break;
    case 0x0B: r.al = input_waiting() ? 0xFF : 0x00; break;
    case 0x37:
        if (r.al == 0x00 && m.config.switch_char_service) {
            r.al = 0;
            r.dl = static_cast<uint8_t>(m.config.switch_char);
        } else {
            r.al = 0xFF;
        }
        break;
    case 0x3D: {
        std::string name = read_string(PROGRAM_SEGMENT, r.dx);
        OpenFile file;
        if (!read_host_file(name, file.bytes)) {
            fail(r, ERROR_FILE_NOT_FOUND);
            break;
        }
        uint16_t handle = m.next_handle++;
        m.files[handle] = file;
        r.ax = handle;
        break;
    }
    case 0x3E:
        if (m.files.erase(r.bx) == 0) fail(r, ERROR_INVALID_HANDLE);
        break;
    case 0x3F: {
        auto it = m.files.find(r.bx);
        if (it == m.files.end()) {
            fail(r, ERROR_INVALID_HANDLE);
            break;
        }
        OpenFile& f = it->second;
        size_t count = std::min<size_t>(r.cx, f.bytes.size() - f.position);
        write_table(PROGRAM_SEGMENT, r.dx, reinterpret_cast<const uint8_t*>(f.bytes.data() + f.position), count);
        f.position += count;
        r.ax = static_cast<uint16_t>(count);
        break;
    }
    case 0x40:
        if (r.bx == STDOUT_HANDLE) {
            write_stdout(read_table(PROGRAM_SEGMENT, r.dx, r.cx), r.cx);
            r.ax = r.cx;
        } else {
            fail(r, ERROR_INVALID_HANDLE);
        }
        break;
    case 0x44:
        if (r.al == 0x00 && (r.bx == STDOUT_HANDLE || r.bx == STDIN_HANDLE)) {
            bool redirected = r.bx == STDOUT_HANDLE ? m.config.output == Output::FILE : m.config.input == Input::FILE;
            if (redirected) r.dx = 0x0000;
            else if (r.bx == STDOUT_HANDLE && m.config.output == Output::NUL_DEVICE) r.dx = DEVICE_INFO_NUL;
            else r.dx = DEVICE_INFO_CONSOLE;
        } else {
            fail(r, ERROR_INVALID_HANDLE);
        }
        break;
    case 0x4C: throw ProgramEnd{r.al};
    default: break;
    }
}

}  // namespace sim
