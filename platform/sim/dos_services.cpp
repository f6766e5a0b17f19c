// The model's DOS (INT 21h): switch character, device information, handle
// I/O on files and devices, console input with MS-DOS's Ctrl-C check,
// interrupt vectors, program end. Its numbers are DOS's, written down here.
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/sim/sim.h"

namespace sim {

namespace {

constexpr uint8_t READ_NO_ECHO = 0x07;
constexpr uint8_t WRITE_STRING = 0x09;
constexpr uint8_t INPUT_STATUS = 0x0B;
constexpr uint8_t SET_VECTOR = 0x25;
constexpr uint8_t SWITCH_CHARACTER = 0x37;
constexpr uint8_t GET_VECTOR = 0x35;
constexpr uint8_t CREATE = 0x3C;
constexpr uint8_t OPEN = 0x3D;
constexpr uint8_t CLOSE = 0x3E;
constexpr uint8_t READ = 0x3F;
constexpr uint8_t WRITE = 0x40;
constexpr uint8_t IOCTL = 0x44;
constexpr uint8_t TERMINATE = 0x4C;

constexpr uint8_t SWITCH_CHARACTER_GET = 0x00;
constexpr uint8_t IOCTL_GET_DEVICE_INFORMATION = 0x00;
constexpr uint8_t OPEN_ACCESS_MASK = 0x03;  // AL bits 0-1: 0 read, 1 write, 2 both
constexpr uint8_t NOT_SUPPORTED = 0xFF;
constexpr uint16_t CARRY = 0x0001;

constexpr uint16_t STDIN_HANDLE = 0;
constexpr uint16_t STDOUT_HANDLE = 1;

// Device information words (4400h): bit 7 a character device.
constexpr uint16_t DEVICE_CONSOLE = 0x80D3;  // console input and output
constexpr uint16_t DEVICE_NUL = 0x8084;
constexpr uint16_t DEVICE_OTHER = 0x80C0;    // PRN, AUX, COMx, LPTx, CLOCK$
constexpr uint16_t DISK_FILE_ON_C = 0x0002;  // drive number in bits 0-5

constexpr uint16_t ERROR_FILE_NOT_FOUND = 2;
constexpr uint16_t ERROR_ACCESS_DENIED = 5;
constexpr uint16_t ERROR_INVALID_HANDLE = 6;
constexpr uint16_t ERROR_READ_FAULT = 0x1E;

constexpr uint8_t CTRL_C = 0x03;
constexpr uint16_t CTRL_BREAK_KEY = 0x0000;  // what the BIOS stores for Ctrl-Break
constexpr uint8_t END_OF_FILE = 0x1A;
constexpr char STRING_END = '$';

const char* const DEVICE_NAMES[] = {"CON", "NUL", "PRN", "AUX", "LPT1", "LPT2", "LPT3",
                                    "COM1", "COM2", "COM3", "COM4", "CLOCK$"};

void fail(Regs& r, uint16_t code) {
    r.ax = code;
    r.flags |= CARRY;
}

// DS of a request: the program's own unless it gave one.
uint16_t data_segment(const Regs& r) { return r.ds != 0 ? r.ds : PROGRAM_SEGMENT; }

std::string upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// DOS finds a device by its name with any drive, path or extension.
uint16_t device_information(const std::string& dos_name) {
    std::string base = upper(dos_name);
    size_t cut = base.find_last_of("\\/:");
    if (cut != std::string::npos) base = base.substr(cut + 1);
    base = base.substr(0, base.find('.'));
    for (const char* device : DEVICE_NAMES) {
        if (base == device) return base == "CON" ? DEVICE_CONSOLE : base == "NUL" ? DEVICE_NUL : DEVICE_OTHER;
    }
    return 0;
}

bool read_host_file(const std::string& dos_name, std::string& bytes) {
    const Config& config = machine().config;
    auto memory_file = config.files.find(upper(dos_name));
    if (memory_file != config.files.end()) {
        bytes = memory_file->second;
        return true;
    }
    std::string path = dos_name;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    if (config.confine_files &&
        (path.empty() || path[0] == '/' || path.find(':') != std::string::npos || path.find("..") != std::string::npos))
        return false;
    if (!config.directory.empty() && (path.empty() || path[0] != '/')) path = config.directory + "/" + path;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return false;
    bytes = s.str();
    return true;
}

void write_stdout(const uint8_t* bytes, size_t count) {
    Machine& m = machine();
    switch (m.config.output) {
    case Output::FILE: m.output.append(reinterpret_cast<const char*>(bytes), count); break;
    case Output::NUL_DEVICE: break;
    case Output::CONSOLE:
        for (size_t i = 0; i < count; ++i) teletype(bytes[i]);
        break;
    }
}

// ---- keyboard and standard input ----------------------------------------

bool is_break_key(uint16_t key) { return (key & 0xFF) == CTRL_C || key == CTRL_BREAK_KEY; }

// MS-DOS looks for Ctrl-C (or a Ctrl-Break) in the keyboard, also while
// standard input is a file; a waiting one is taken and INT 23h follows.
void check_ctrl_c() {
    Machine& m = machine();
    if (m.break_pending) {
        m.break_pending = false;
        ctrl_break();
    }
    if (m.keyboard.empty() || !is_break_key(m.keyboard.front())) return;
    m.keyboard.pop_front();
    ctrl_break();
}

// The end of the program: DOS puts back the INT 23h vector it had when the
// program started (the PSP keeps it).
[[noreturn]] void end_program(uint8_t status, bool by_break) {
    Machine& m = machine();
    m.ended_by_break = by_break;
    m.break_vector_segment_at_end = vector_segment(VECTOR_CTRL_BREAK);
    m.break_vector_offset_at_end = vector_offset(VECTOR_CTRL_BREAK);
    set_vector(VECTOR_CTRL_BREAK, DOS_BREAK_HANDLER_SEGMENT, DOS_BREAK_HANDLER_OFFSET);
    throw ProgramEnd{status};
}

bool input_waiting() {
    Machine& m = machine();
    if (m.config.input == Input::FILE) return m.input_position < m.input.size();
    return m.pending_extended_scan >= 0 || !m.keyboard.empty();
}

uint8_t read_key_character() {
    Machine& m = machine();
    if (m.pending_extended_scan >= 0) {
        uint8_t scan = static_cast<uint8_t>(m.pending_extended_scan);
        m.pending_extended_scan = -1;
        return scan;
    }
    if (!key_arrives()) throw Stalled{"DOS character read with no key and no input"};
    uint16_t key = m.keyboard.front();
    m.keyboard.pop_front();
    uint8_t character = static_cast<uint8_t>(key);
    if (character == 0) m.pending_extended_scan = key >> 8;
    return character;
}

uint8_t read_input() {
    Machine& m = machine();
    if (m.config.input == Input::FILE) {
        // At the end of a file DOS hands out Ctrl-Z.
        if (m.input_position >= m.input.size()) return END_OF_FILE;
        return static_cast<uint8_t>(m.input[m.input_position++]);
    }
    return read_key_character();
}

// ---- handles ------------------------------------------------------------

void open_file(Regs& r) {
    Machine& m = machine();
    const std::string name = read_string(data_segment(r), r.dx);
    OpenFile file;
    file.device = device_information(name);
    if (file.device == 0) {
        if (!read_host_file(name, file.bytes)) return fail(r, ERROR_FILE_NOT_FOUND);
        // The model's files lie on a write-protected disk.
        if ((r.al & OPEN_ACCESS_MASK) != 0) return fail(r, ERROR_ACCESS_DENIED);
    }
    uint16_t handle = m.next_handle++;
    m.files[handle] = file;
    r.ax = handle;
}

void read_handle(Regs& r) {
    Machine& m = machine();
    auto it = m.files.find(r.bx);
    if (it == m.files.end()) return fail(r, ERROR_INVALID_HANDLE);
    OpenFile& f = it->second;
    std::string bytes;
    if (f.device == DEVICE_CONSOLE) {
        // CON reads typed characters until the request is filled.
        while (bytes.size() < r.cx) bytes += static_cast<char>(read_key_character());
    } else if (f.device == 0) {
        if (m.config.file_reads_fail) return fail(r, ERROR_READ_FAULT);
        const uint16_t chunk = m.config.file_read_chunk;
        bytes = f.bytes.substr(f.position, chunk != 0 && chunk < r.cx ? chunk : r.cx);
        f.position += bytes.size();
    }
    write_table(data_segment(r), r.dx, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    r.ax = static_cast<uint16_t>(bytes.size());
}

void device_information_request(Regs& r) {
    Machine& m = machine();
    if (r.bx == STDOUT_HANDLE) {
        r.dx = m.config.output == Output::FILE ? DISK_FILE_ON_C
               : m.config.output == Output::NUL_DEVICE ? DEVICE_NUL
                                                       : DEVICE_CONSOLE;
    } else if (r.bx == STDIN_HANDLE) {
        r.dx = m.config.input == Input::FILE ? DISK_FILE_ON_C : DEVICE_CONSOLE;
    } else if (auto it = m.files.find(r.bx); it != m.files.end()) {
        r.dx = it->second.device != 0 ? it->second.device : DISK_FILE_ON_C;
    } else {
        fail(r, ERROR_INVALID_HANDLE);
    }
}

void switch_character(Regs& r) {
    const Config& config = machine().config;
    if (r.al != SWITCH_CHARACTER_GET || !config.switch_char_service) {
        r.al = NOT_SUPPORTED;
        return;
    }
    r.al = 0;
    r.dl = static_cast<uint8_t>(config.switch_char);
}

}  // namespace

void ctrl_break() {
    teletype('^');
    teletype('C');
    teletype('\r');
    teletype('\n');
    uint16_t segment = vector_segment(VECTOR_CTRL_BREAK);
    uint16_t offset = vector_offset(VECTOR_CTRL_BREAK);
    if (segment == PROGRAM_BREAK_ENTRY_SEGMENT && offset == PROGRAM_BREAK_ENTRY_OFFSET) {
        // The program's entry: its handler, then on to the one it chains to.
        break_handler();
        segment = break_chain.segment;
        offset = break_chain.offset;
    }
    if (segment != DOS_BREAK_HANDLER_SEGMENT || offset != DOS_BREAK_HANDLER_OFFSET)
        throw std::runtime_error("INT 23h leads into code the model does not know");
    // DOS's own handler ends the program with errorlevel 0.
    end_program(0, true);
}

void dos_request(Regs& r) {
    Machine& m = machine();
    if (m.config.break_checking) check_ctrl_c();
    switch (r.ah) {
    case READ_NO_ECHO: r.al = read_input(); break;
    case WRITE_STRING: {
        std::string text;
        for (uint16_t at = r.dx;; ++at) {
            char c = static_cast<char>(*read_table(data_segment(r), at, 1));
            if (c == STRING_END) break;
            text += c;
        }
        write_stdout(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        break;
    }
    case INPUT_STATUS:
        check_ctrl_c();
        r.al = input_waiting() ? 0xFF : 0x00;
        break;
    case SET_VECTOR: set_vector(r.al, data_segment(r), r.dx); break;
    case GET_VECTOR:
        r.es = vector_segment(r.al);
        r.bx = vector_offset(r.al);
        break;
    case SWITCH_CHARACTER: switch_character(r); break;
    case CREATE: fail(r, ERROR_ACCESS_DENIED); break;  // the disk is write-protected
    case OPEN: open_file(r); break;
    case CLOSE:
        if (m.files.erase(r.bx) == 0) fail(r, ERROR_INVALID_HANDLE);
        break;
    case READ: read_handle(r); break;
    case WRITE:
        if (r.bx == STDOUT_HANDLE) {
            write_stdout(read_table(data_segment(r), r.dx, r.cx), r.cx);
            r.ax = r.cx;
        } else {
            fail(r, ERROR_INVALID_HANDLE);
        }
        break;
    case IOCTL:
        if (r.al == IOCTL_GET_DEVICE_INFORMATION) device_information_request(r);
        else fail(r, ERROR_INVALID_HANDLE);
        break;
    case TERMINATE: end_program(r.al, false);
    default: throw std::runtime_error("the model's DOS has no function " + std::to_string(r.ah));
    }
}

}  // namespace sim
