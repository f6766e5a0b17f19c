// kromat-sim: runs a KROMAT command line on the PC model and shows what it
// did: the text it wrote, its exit status, and on request a state dump (the
// layout of PROBE.COM's STATE.BIN) and a PNG picture of the screen.
//
//   kromat-sim [options] [--] KROMAT-ARGS...
//   kromat-sim --preview /L my.pal /B 1 --png out.png
//
// Its options (kromat-sim --help) may stand before or among KROMAT's words;
// a word that does not begin with "--" is KROMAT's, and after "--" every
// word is. --preview fills the text screen with a chart of all attributes,
// the colour names and sample text before the command line runs
// (host/common/preview.h).
//
// Its own exit status is KROMAT's; 3 when the program would wait forever
// for a key, 2 for a bad command line of this tool or a file it cannot read
// or write.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/sim/sim.h"
#include "host/common/cli_usage.h"
#include "host/common/file_io.h"
#include "host/common/png_write.h"
#include "host/common/preview.h"
#include "host/common/sim_state.h"
#include "host/common/state_render.h"

namespace {

constexpr int STATUS_USAGE = cli_usage::STATUS_USAGE;
constexpr int STATUS_STALLED = 3;
constexpr unsigned MAX_KEY_WORD = 0xFFFF;

struct Options {
    std::string dump_path;
    std::string png_path;
    std::string font_path;
    int border = -1;  // -1: none given
    bool preview = false;
    std::vector<uint16_t> keys;
    sim::Config config;
    std::vector<std::string> words;
};

int fail(const std::string& why) {
    std::fprintf(stderr, "kromat-sim: %s\n", why.c_str());
    return STATUS_USAGE;
}

// "1C0D,011B": BIOS key words in hex; empty when the list is not one.
std::string parse_keys(const std::string& list, std::vector<uint16_t>& keys) {
    std::string_view rest = list;
    while (true) {
        const std::string_view item = rest.substr(0, rest.find(','));
        unsigned key = 0;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), key, 16);
        if (item.empty() || error != std::errc() || end != item.data() + item.size() || key > MAX_KEY_WORD)
            return "keys are hex words of at most 4 digits, comma-separated: " + list;
        keys.push_back(static_cast<uint16_t>(key));
        if (item.size() == rest.size()) return "";
        rest.remove_prefix(item.size() + 1);
    }
}

const std::map<std::string, sim::Adapter> ADAPTERS = {
    {"vga", sim::Adapter::VGA}, {"vga-mono", sim::Adapter::VGA_MONO}, {"mcga", sim::Adapter::MCGA},
    {"ega", sim::Adapter::EGA}, {"cga", sim::Adapter::CGA},           {"mda", sim::Adapter::MDA},
};

// Returns -1 to go on, else the exit status (0 after --help or --version).
int parse(int argc, char** argv, Options& o) {
    CLI::App app{"Runs a KROMAT command line on the PC model. Its options may stand among\n"
                 "KROMAT's words; after -- every word is KROMAT's.",
                 "kromat-sim"};
    cli_usage::set_usage(app, "kromat-sim [options] [--] KROMAT-ARGS...");
    app.set_version_flag("--version", KROMAT_VERSION);
    app.footer("Exit status: KROMAT's; 3 when it would wait forever for a key, 2 for a bad\n"
               "option or a file that cannot be read or written.\n");
    // KROMAT's words are whatever this parser does not know; they are
    // sorted from unknown options below.
    app.allow_extras();
    std::string keys;
    std::string stdin_path;
    std::string switch_char;
    bool redirect = false;
    app.add_option("--dump", o.dump_path, "write the state dump (STATE.BIN layout)")->type_name("FILE");
    app.add_option("--png", o.png_path, "write a picture of the screen")->type_name("FILE");
    app.add_option("--font", o.font_path, "8x16 font of the picture (a state dump, or 4096 bytes)")
        ->type_name("FILE");
    app.add_option("--border", o.border, "overscan frame of N pixels (0..64) in the picture")
        ->check(CLI::Range(0, 64).description(""))
        ->type_name("N");
    app.add_flag("--preview", o.preview, "first a chart of all attributes, colours and sample text");
    app.add_option("--keys", keys, "BIOS key words in hex (scan<<8|char) in the keyboard")
        ->type_name("K,K,...");
    app.add_option("--stdin", stdin_path, "standard input redirected from FILE")->type_name("FILE");
    app.add_flag("--redirect", redirect, "standard output is a file (else the console)");
    std::string adapter;
    std::vector<std::string> adapter_names;
    for (const auto& [name, value] : ADAPTERS) adapter_names.push_back(name);
    app.add_option("--adapter", adapter, "vga (default), vga-mono, mcga, ega, cga, mda")
        ->check(CLI::IsMember(adapter_names).description(""))
        ->type_name("NAME");
    app.add_option("--switch-char", switch_char, "the DOS switch character (default /)")->type_name("C");

    // After "--" every word is KROMAT's, also one that begins with "--".
    std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> after;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") {
            after.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            args.resize(i);
            break;
        }
    }
    std::reverse(args.begin(), args.end());  // CLI11 takes a vector in reverse order
    try {
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        return cli_usage::parse_failed(app, e);
    }
    for (const std::string& word : app.remaining()) {
        if (word.rfind("--", 0) == 0) return cli_usage::usage_error(app, "unknown option " + word);
        o.words.push_back(word);
    }
    o.words.insert(o.words.end(), after.begin(), after.end());

    if (!keys.empty()) {
        if (const std::string why = parse_keys(keys, o.keys); !why.empty()) return cli_usage::usage_error(app, why);
    }
    if (!stdin_path.empty()) {
        std::string why;
        if (!read_whole_file(stdin_path, o.config.input_bytes, why)) return fail(stdin_path + ": " + why);
        o.config.input = sim::Input::FILE;
    }
    if (!switch_char.empty() || app.count("--switch-char") != 0) {
        if (switch_char.size() != 1)
            return cli_usage::usage_error(app, "the switch character is one character: " + switch_char);
        o.config.switch_char = switch_char[0];
    }
    if (redirect) o.config.output = sim::Output::FILE;
    if (!adapter.empty()) o.config.adapter = ADAPTERS.at(adapter);
    o.config.directory = ".";
    return -1;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        why = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (!written) why = std::strerror(errno);
    if (std::fclose(file) != 0 && written) {
        why = std::strerror(errno);
        return false;
    }
    return written;
}

void print_output(const Options& o) {
    const sim::Machine& m = sim::machine();
    if (o.config.output == sim::Output::FILE) {
        // The bytes that reached the file, CP437 shown as UTF-8, CR dropped.
        std::string text;
        for (char c : m.output) {
            if (c == '\r') continue;
            text += c == '\n' ? std::string("\n") : state::cp437_to_utf8(static_cast<uint8_t>(c));
        }
        std::fputs(text.c_str(), stdout);
        if (!text.empty() && text.back() != '\n') std::fputc('\n', stdout);
        return;
    }
    for (const std::string& line : state::text_lines(state::dump_machine(m))) std::printf("%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (const int status = parse(argc, argv, o); status >= 0) return status;

    sim::reset(o.config);
    for (uint16_t key : o.keys) sim::machine().keyboard.push_back(key);
    if (o.preview) {
        try {
            preview::draw_screen(preview::title_for(o.words));
        } catch (const std::exception& e) {
            return fail(std::string("--preview: ") + e.what());
        }
    }
    int status;
    try {
        status = sim::run(o.words);
    } catch (const sim::Stalled& stalled) {
        std::fprintf(stderr, "kromat-sim: the program waits forever: %s\n", stalled.what);
        status = STATUS_STALLED;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kromat-sim: the model stopped: %s\n", e.what());
        return STATUS_STALLED;
    }

    print_output(o);
    std::printf("exit status %d\n", status);

    const std::vector<uint8_t> dump = state::dump_machine(sim::machine());
    if (std::string why; !o.dump_path.empty() && !write_file(o.dump_path, dump, why))
        return fail("cannot write the state dump " + o.dump_path + ": " + why);
    if (!o.png_path.empty()) {
        state::RenderOptions render;
        render.border = o.border >= 0 ? o.border : o.preview ? preview::DEFAULT_BORDER : 0;
        std::vector<uint8_t> font;
        if (!o.font_path.empty()) {
            std::string file;
            std::string why;
            if (!read_whole_file(o.font_path, file, why)) return fail(o.font_path + ": " + why);
            std::vector<uint8_t> bytes(file.begin(), file.end());
            if (bytes.size() == STATE_FONT_SIZE) font = bytes;
            else if (bytes.size() >= STATE_BASE_SIZE && (bytes[STATE_FLAGS_OFFSET] & STATE_FLAG_FONT) != 0)
                font.assign(bytes.begin() + STATE_FONT_OFFSET, bytes.begin() + STATE_FONT_OFFSET + STATE_FONT_SIZE);
            else return fail(o.font_path + " holds no 8x16 font");
            render.font = font.data();
        }
        try {
            const std::string error = state::write_png(o.png_path, state::render(dump, render));
            if (!error.empty()) return fail(error);
        } catch (const std::exception& e) {
            return fail("no picture " + o.png_path + ": " + e.what());
        }
    }
    return status;
}
