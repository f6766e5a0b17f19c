// kromat-sim: runs a KROMAT command line on the PC model and shows what it
// did: the text it wrote, its exit status, and on request a state dump (the
// layout of PROBE.COM's STATE.BIN) and a PNG picture of the screen.
//
//   kromat-sim [options] [--] KROMAT-ARGS...
//   kromat-sim --preview /L my.pal /B 1 --png out.png
//
// Its options may stand before or among KROMAT's words; after "--" every
// word is KROMAT's.
//
//   --dump FILE        write the state dump
//   --png FILE         write the picture, text in the model's ROM font
//   --font FILE        another 8x16 font for the picture (a DOSBox STATE.BIN
//                      or 4096 raw bytes)
//   --border N         overscan frame of N pixels in the picture
//   --preview          fill the text screen with a chart of all attributes,
//                      the colour names and sample text before the command
//                      line runs (host/common/preview.h); border 16 unless --border
//   --keys K,K,...     BIOS key words in hex (scan<<8|char) waiting in the keyboard
//   --stdin FILE       standard input redirected from FILE
//   --redirect         standard output is a file (else the console)
//   --adapter NAME     vga (default), vga-mono, mcga, ega, cga, mda
//   --help             the options
//   --switch-char C    the DOS switch character (default /)
//
// Its own exit status is KROMAT's; 3 when the program would wait forever
// for a key, 2 for a bad command line of this tool.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sim/sim.h"
#include "host/common/file_io.h"
#include "host/common/png_write.h"
#include "host/common/preview.h"
#include "host/common/sim_state.h"
#include "host/common/state_render.h"

namespace {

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

constexpr char HELP[] =
    "usage: kromat-sim [options] [--] KROMAT-ARGS...\n"
    "Runs a KROMAT command line on the PC model; options may stand among KROMAT's words.\n"
    "  --dump FILE        write the state dump (STATE.BIN layout)\n"
    "  --png FILE         write a picture of the screen\n"
    "  --font FILE        another 8x16 font for the picture\n"
    "  --border N         overscan frame of N pixels (0..64) in the picture\n"
    "  --preview          a chart of all attributes, the colour names and sample text first\n"
    "  --keys K,K,...     BIOS key words in hex (scan<<8|char) waiting in the keyboard\n"
    "  --stdin FILE       standard input redirected from FILE\n"
    "  --redirect         standard output is a file (else the console)\n"
    "  --adapter NAME     vga (default), vga-mono, mcga, ega, cga, mda\n"
    "  --switch-char C    the DOS switch character (default /)\n"
    "  --help             this text\n"
    "Exit status: KROMAT's; 3 when it would wait forever for a key, 2 for a bad option.\n";

constexpr int HELP_SHOWN = -1;

int usage(const char* why) {
    std::fprintf(stderr, "kromat-sim: %s\n%s", why, HELP);
    return 2;
}

bool read_file(const std::string& path, std::string& bytes) {
    std::string why;
    return read_whole_file(path, bytes, why);
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool parse_keys(const std::string& list, std::vector<uint16_t>& keys) {
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        char* end = nullptr;
        const unsigned long key = std::strtoul(item.c_str(), &end, 16);
        if (item.empty() || *end != '\0' || key > 0xFFFF) return false;
        keys.push_back(static_cast<uint16_t>(key));
    }
    return true;
}

bool parse_adapter(const std::string& name, sim::Adapter& adapter) {
    if (name == "vga") adapter = sim::Adapter::VGA;
    else if (name == "vga-mono") adapter = sim::Adapter::VGA_MONO;
    else if (name == "mcga") adapter = sim::Adapter::MCGA;
    else if (name == "ega") adapter = sim::Adapter::EGA;
    else if (name == "cga") adapter = sim::Adapter::CGA;
    else if (name == "mda") adapter = sim::Adapter::MDA;
    else return false;
    return true;
}

// Returns 0, or the exit status for a bad command line.
int parse(int argc, char** argv, Options& o) {
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg.rfind("--", 0) != 0) {
            o.words.push_back(arg);  // a KROMAT word; this tool's options may follow
            continue;
        }
        if (arg == "--help") {
            std::fputs(HELP, stdout);
            return HELP_SHOWN;
        }
        if (arg == "--redirect") {
            o.config.output = sim::Output::FILE;
            continue;
        }
        if (arg == "--preview") {
            o.preview = true;
            continue;
        }
        if (i + 1 >= argc) return usage(("missing value after " + arg).c_str());
        const std::string value = argv[++i];
        if (arg == "--dump") o.dump_path = value;
        else if (arg == "--png") o.png_path = value;
        else if (arg == "--font") o.font_path = value;
        else if (arg == "--border") {
            o.border = std::atoi(value.c_str());
            if (o.border < 0 || o.border > 64) return usage("the border is 0..64 pixels");
        } else if (arg == "--keys") {
            if (!parse_keys(value, o.keys)) return usage("keys are hex words, comma-separated");
        } else if (arg == "--stdin") {
            if (!read_file(value, o.config.input_bytes)) return usage(("cannot read " + value).c_str());
            o.config.input = sim::Input::FILE;
        } else if (arg == "--adapter") {
            if (!parse_adapter(value, o.config.adapter)) return usage("adapter is vga, vga-mono, mcga, ega, cga or mda");
        } else if (arg == "--switch-char") {
            if (value.size() != 1) return usage("the switch character is one character");
            o.config.switch_char = value[0];
        } else {
            return usage(("unknown option " + arg).c_str());
        }
    }
    for (; i < argc; ++i) o.words.push_back(argv[i]);
    o.config.directory = ".";
    return 0;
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
    if (int bad = parse(argc, argv, o); bad != 0) return bad == HELP_SHOWN ? 0 : bad;

    sim::reset(o.config);
    for (uint16_t key : o.keys) sim::machine().keyboard.push_back(key);
    if (o.preview) {
        try {
            preview::draw_screen(preview::title_for(o.words));
        } catch (const std::exception& e) {
            return usage(e.what());
        }
    }
    int status;
    try {
        status = sim::run(o.words);
    } catch (const sim::Stalled& stalled) {
        std::fprintf(stderr, "kromat-sim: the program waits forever: %s\n", stalled.what);
        status = 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kromat-sim: the model stopped: %s\n", e.what());
        return 3;
    }

    print_output(o);
    std::printf("exit status %d\n", status);

    const std::vector<uint8_t> dump = state::dump_machine(sim::machine());
    if (!o.dump_path.empty() && !write_file(o.dump_path, dump)) {
        std::fprintf(stderr, "kromat-sim: cannot write %s\n", o.dump_path.c_str());
        return 2;
    }
    if (!o.png_path.empty()) {
        state::RenderOptions render;
        render.border = o.border >= 0 ? o.border : o.preview ? preview::DEFAULT_BORDER : 0;
        std::vector<uint8_t> font;
        if (!o.font_path.empty()) {
            std::string file;
            if (!read_file(o.font_path, file)) return usage(("cannot read " + o.font_path).c_str());
            std::vector<uint8_t> bytes(file.begin(), file.end());
            if (bytes.size() == STATE_FONT_SIZE) font = bytes;
            else if (bytes.size() >= STATE_BASE_SIZE && (bytes[STATE_FLAGS_OFFSET] & STATE_FLAG_FONT) != 0)
                font.assign(bytes.begin() + STATE_FONT_OFFSET, bytes.begin() + STATE_FONT_OFFSET + STATE_FONT_SIZE);
            else return usage((o.font_path + " holds no 8x16 font").c_str());
            render.font = font.data();
        }
        try {
            const std::string error = state::write_png(o.png_path, state::render(dump, render));
            if (!error.empty()) {
                std::fprintf(stderr, "kromat-sim: %s\n", error.c_str());
                return 2;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kromat-sim: no picture: %s\n", e.what());
            return 2;
        }
    }
    return status;
}
