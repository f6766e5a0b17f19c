// The model's core: its state, the seam's interrupt call with the request
// trace, far memory, and the program's own objects seen as far addresses.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

#include "platform/dos/command_tail.h"
#include "platform/program.h"
#include "platform/sim/sim.h"

namespace sim {

namespace {

// The program's objects get far addresses in a segment of their own: slot i
// covers offsets i*SLOT_SIZE up to the next slot. Requests resolve the
// address at once, so a small ring of slots is plenty.
constexpr int SLOTS = 8;
constexpr uint32_t SLOT_SIZE = 0x2000;

struct Slots {
    const void* objects[SLOTS] = {};
    int next = 0;
};

std::unique_ptr<Machine> the_machine;
// The pages of memory handed out since the last reset (for reading or
// writing: the pointer serves both), and the start the memory was last
// copied from: a reset to the same start copies back only those pages.
constexpr uint32_t PAGE_SHIFT = 12;
std::vector<bool> touched_pages;
const void* copied_from = nullptr;
Slots slots;
// Each adapter's machine as a start from nothing leaves it (nothing else of
// the configuration shapes it): a reset copies it, which costs a small part
// of the mode set and the ROM tables it stands for. Its memory and
// framebuffer are kept apart, so a reset copies them into the buffers the
// machine has (no new memory to fault in) with memcpy (the sanitizers'
// memmove, which a vector's copy uses, goes byte by byte).
struct Start {
    Machine machine;  // memory and framebuffer empty
    std::vector<uint8_t> memory, framebuffer;
};
std::map<Adapter, std::unique_ptr<Start>> started;

void copy_bytes(std::vector<uint8_t>& to, const std::vector<uint8_t>& from) {
    to.resize(from.size());
    std::memcpy(to.data(), from.data(), from.size());
}

// The start's memory into `to`: only the touched pages when `to` was
// copied from the same start before.
void copy_memory(std::vector<uint8_t>& to, const Start& start) {
    const size_t pages = (start.memory.size() >> PAGE_SHIFT) + 1;
    if (copied_from != &start || to.size() != start.memory.size()) {
        copy_bytes(to, start.memory);
    } else {
        for (size_t page = 0; page < pages && page < touched_pages.size(); ++page) {
            if (!touched_pages[page]) continue;
            const size_t at = page << PAGE_SHIFT;
            std::memcpy(to.data() + at, start.memory.data() + at,
                        std::min<size_t>(size_t{1} << PAGE_SHIFT, to.size() - at));
        }
    }
    touched_pages.assign(pages, false);
    copied_from = &start;
}

// The set-up of the_machine, fresh, for `adapter`.
void set_up(Adapter adapter) {
    Machine& m = *the_machine;
    m.config.adapter = adapter;
    // Equipment word: 80x25 colour, or monochrome on an MDA.
    const bool mono = adapter == Adapter::MDA || adapter == Adapter::VGA_MONO;
    set_bda16(BDA_EQUIPMENT, mono ? EQUIPMENT_VIDEO_MONO : EQUIPMENT_VIDEO_COLOUR_80);
    set_bda8(BDA_VIDEO_FLAGS, VIDEO_FLAGS_400_LINES);
    set_video_mode(mono ? MODE_TEXT_MONO : MODE_TEXT_80);
    set_vector(VECTOR_CTRL_BREAK, DOS_BREAK_HANDLER_SEGMENT, DOS_BREAK_HANDLER_OFFSET);
    m.trace.clear();
}

// The configuration's own parts, over a machine as set up.
void configure(const Config& config) {
    slots = Slots{};
    the_machine->config = config;
    the_machine->input = config.input_bytes;
}

uint8_t* resolve(uint16_t segment, uint16_t offset, size_t length) {
    if (segment == PROGRAM_SEGMENT) {
        const void* base = slots.objects[offset / SLOT_SIZE];
        if (base == nullptr) throw std::runtime_error("far address of no program object");
        return const_cast<uint8_t*>(static_cast<const uint8_t*>(base)) + offset % SLOT_SIZE;
    }
    return memory_at(static_cast<uint32_t>(segment) * 16u + offset, length);
}

}  // namespace

Machine& machine() {
    if (!the_machine) reset();
    return *the_machine;
}

void reset(const Config& config) {
    std::unique_ptr<Start>& start = started[config.adapter];
    if (!start) {
        rebuild(config);
        start = std::make_unique<Start>();
        start->memory = std::move(the_machine->memory);
        start->framebuffer = std::move(the_machine->framebuffer);
        start->machine = *the_machine;
        start->machine.config = Config{};
        start->machine.config.adapter = config.adapter;
        start->machine.input.clear();
    }
    if (!the_machine) the_machine = std::make_unique<Machine>();
    Machine& m = *the_machine;
    std::vector<uint8_t> memory = std::move(m.memory);
    std::vector<uint8_t> framebuffer = std::move(m.framebuffer);
    m = start->machine;
    copy_memory(memory, *start);
    copy_bytes(framebuffer, start->framebuffer);
    m.memory = std::move(memory);
    m.framebuffer = std::move(framebuffer);
    configure(config);
}

void rebuild(const Config& config) {
    the_machine = std::make_unique<Machine>();
    copied_from = nullptr;
    slots = Slots{};
    set_up(config.adapter);
    configure(config);
}

bool Request::operator==(const Request& other) const {
    return vector == other.vector && std::memcmp(&in, &other.in, sizeof in) == 0 &&
           std::memcmp(&out, &other.out, sizeof out) == 0 && table_read == other.table_read &&
           table_written == other.table_written;
}

uint8_t* memory_at(uint32_t linear, size_t length) {
    Machine& m = machine();
    if (linear + length > m.memory.size()) throw std::runtime_error("far address beyond memory");
    const uint32_t last = static_cast<uint32_t>(linear + (length > 0 ? length - 1 : 0)) >> PAGE_SHIFT;
    if (touched_pages.size() <= last) touched_pages.resize(last + 1, false);
    for (uint32_t page = linear >> PAGE_SHIFT; page <= last; ++page) touched_pages[page] = true;
    return m.memory.data() + linear;
}

uint16_t vector_offset(uint8_t vector) { return pc_peek16(0, static_cast<uint16_t>(vector * 4)); }
uint16_t vector_segment(uint8_t vector) { return pc_peek16(0, static_cast<uint16_t>(vector * 4 + 2)); }
void set_vector(uint8_t vector, uint16_t segment, uint16_t offset) {
    pc_poke16(0, static_cast<uint16_t>(vector * 4), offset);
    pc_poke16(0, static_cast<uint16_t>(vector * 4 + 2), segment);
}

const uint8_t* read_table(uint16_t segment, uint16_t offset, size_t length) {
    const uint8_t* p = resolve(segment, offset, length);
    Machine& m = machine();
    if (m.current >= 0) {
        std::vector<uint8_t>& read = m.trace[static_cast<size_t>(m.current)].table_read;
        read.insert(read.end(), p, p + length);
    }
    return p;
}

void write_table(uint16_t segment, uint16_t offset, const uint8_t* bytes, size_t length) {
    uint8_t* p = resolve(segment, offset, length);
    std::memcpy(p, bytes, length);
    Machine& m = machine();
    if (m.current >= 0) {
        std::vector<uint8_t>& written = m.trace[static_cast<size_t>(m.current)].table_written;
        written.insert(written.end(), bytes, bytes + length);
    }
}

std::string read_string(uint16_t segment, uint16_t offset) {
    std::string s;
    for (;;) {
        char c = static_cast<char>(*resolve(segment, static_cast<uint16_t>(offset + s.size()), 1));
        if (c == '\0') return s;
        s += c;
    }
}

uint8_t bda8(uint16_t offset) { return pc_peek8(BIOS_DATA_SEGMENT, offset); }
uint16_t bda16(uint16_t offset) { return pc_peek16(BIOS_DATA_SEGMENT, offset); }
void set_bda8(uint16_t offset, uint8_t value) { pc_poke8(BIOS_DATA_SEGMENT, offset, value); }
void set_bda16(uint16_t offset, uint16_t value) { pc_poke16(BIOS_DATA_SEGMENT, offset, value); }

uint8_t screen_char(int column, int row) {
    return pc_peek8(text_segment(), static_cast<uint16_t>((row * text_columns() + column) * 2));
}

uint8_t screen_attribute(int column, int row) {
    return pc_peek8(text_segment(), static_cast<uint16_t>((row * text_columns() + column) * 2 + 1));
}

std::string screen_line(int row) {
    std::string s;
    for (int column = 0; column < bda16(BDA_TEXT_COLUMNS); ++column) s += static_cast<char>(screen_char(column, row));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

void set_cursor(int column, int row) {
    set_bda8(BDA_CURSOR_POSITIONS, static_cast<uint8_t>(column));
    set_bda8(BDA_CURSOR_POSITIONS + 1, static_cast<uint8_t>(row));
}
int cursor_column() { return bda8(BDA_CURSOR_POSITIONS); }
int cursor_row() { return bda8(BDA_CURSOR_POSITIONS + 1); }

std::vector<Request> requests(uint8_t vector, int ah) {
    std::vector<Request> found;
    for (const Request& q : machine().trace) {
        if (q.vector == vector && (ah < 0 || q.in.ah == ah)) found.push_back(q);
    }
    return found;
}

int run_tail(const std::string& psp_tail) {
    uint8_t bytes[TAIL_BYTES] = {};
    for (size_t i = 0; i < psp_tail.size() && i < sizeof bytes; ++i) bytes[i] = static_cast<uint8_t>(psp_tail[i]);
    CommandLine line;
    const int argc = read_command_line(bytes, line);
    try {
        return program_main(argc, line.argv);
    } catch (const ProgramEnd& end) {
        return end.status;
    }
}

int run(const std::vector<std::string>& words) {
    // The program may change its argument texts in place: give it copies.
    std::vector<std::vector<char>> storage;
    storage.emplace_back(std::vector<char>{'K', 'R', 'O', 'M', 'A', 'T', '.', 'C', 'O', 'M', '\0'});
    for (const std::string& w : words) {
        storage.emplace_back(w.begin(), w.end());
        storage.back().push_back('\0');
    }
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    try {
        return program_main(static_cast<int>(storage.size()), argv.data());
    } catch (const ProgramEnd& end) {
        return end.status;
    }
}

}  // namespace sim

// ------------------------------------------------------------- the seam

void pc_interrupt(uint8_t vector, Regs& r) {
    sim::Machine& m = sim::machine();
    const long index = static_cast<long>(m.trace.size());
    m.trace.push_back(sim::Request{});
    m.trace.back().vector = vector;
    m.trace.back().in = r;
    r.flags = 0;
    // Requests nest while the program's Ctrl-C handler runs inside a DOS
    // call; the outer one is the current one again afterwards.
    struct Current {
        sim::Machine& m;
        long outer;
        ~Current() { m.current = outer; }
    } current{m, m.current};
    m.current = index;
    switch (vector) {
    case INT_VIDEO: sim::video_request(r); break;
    case INT_KEYBOARD: sim::keyboard_request(r); break;
    case INT_DOS: sim::dos_request(r); break;
    default: break;
    }
    m.trace[static_cast<size_t>(index)].out = r;
}

FarAddress pc_break_entry() { return FarAddress{sim::PROGRAM_BREAK_ENTRY_SEGMENT, sim::PROGRAM_BREAK_ENTRY_OFFSET}; }

FarAddress pc_near_address(const void* object) {
    sim::Slots& s = sim::slots;
    int slot = s.next;
    s.next = (s.next + 1) % sim::SLOTS;
    s.objects[slot] = object;
    return FarAddress{sim::PROGRAM_SEGMENT, static_cast<uint16_t>(slot * sim::SLOT_SIZE)};
}

uint8_t pc_peek8(uint16_t segment, uint16_t offset) { return *sim::resolve(segment, offset, 1); }

uint16_t pc_peek16(uint16_t segment, uint16_t offset) {
    const uint8_t* p = sim::resolve(segment, offset, 2);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void pc_poke8(uint16_t segment, uint16_t offset, uint8_t value) { *sim::resolve(segment, offset, 1) = value; }

void pc_poke16(uint16_t segment, uint16_t offset, uint16_t value) {
    uint8_t* p = sim::resolve(segment, offset, 2);
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}
