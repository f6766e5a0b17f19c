// kromat-palette show: the 16 colours as a table, and the preview picture
// that the model draws when KROMAT loads them with /L.
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/sim/sim.h"
#include "host/palette/commands.h"
#include "host/palette/files.h"
#include "host/common/png_write.h"
#include "host/common/preview.h"
#include "host/common/sim_state.h"

namespace palette {

namespace {

bool true_colour_terminal() {
    const char* colour_term = std::getenv("COLORTERM");
    // Colour blocks are for a terminal only; into a pipe or a file the table goes without escape
    // sequences.
    if (colour_term == nullptr || ::isatty(STDOUT_FILENO) == 0) return false;
    const std::string value = colour_term;
    return value == "truecolor" || value == "24bit";
}

void print_table(const std::string& in, const Loaded& loaded) {
    std::string warnings;
    const auto colours = export_colours(loaded.file, Order::PC, in, warnings);
    // Warnings go to stderr, which leaves only the table on stdout.
    std::fputs(loaded.warnings.c_str(), stderr);
    std::fputs(warnings.c_str(), stderr);
    const bool blocks = true_colour_terminal();
    std::printf("%s (%s)\n  n  PC colour       6-bit: r   g   b   8-bit\n", in.c_str(), info(loaded.format).name);
    for (int i = 0; i < COLOURS; ++i) {
        const Rgb& c = colours[i];
        // The 6-bit columns show the bytes as stored; the hex value comes from export_colours,
        // which masks a byte above 63 first.
        std::printf(" %2d  %-14s  %8d  %2d  %2d   %s", i, PC_COLOUR_NAMES[i], loaded.file[i * 3], loaded.file[i * 3 + 1],
                    loaded.file[i * 3 + 2], hex_colour(c).c_str());
        if (blocks) std::printf("  \x1b[48;2;%d;%d;%dm      \x1b[0m", c.r, c.g, c.b);
        std::printf("\n");
    }
}

// A folder of its own for the model's DOS, removed at the end.
struct TempFolder {
    std::string path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kromat-palette-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable string, and `pattern` then
        // holds the real path.
        if (::mkdtemp(pattern.data()) == nullptr) fail("temporary folder", "cannot be created");
        path = pattern;
    }
    ~TempFolder() {
        // The overload with an error code does not throw on a failed removal, as a destructor must
        // not during another exception.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A copy would remove the folder while the other object still used it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Runs "KROMAT /L NAME /C 0" on the model over the preview screen: bright
// backgrounds, so the chart shows all 16 background colours.
void write_preview(const std::string& in, const Loaded& loaded, const std::string& png, int border, bool force) {
    // Declared first so that it outlives the run, which finds the palette in it; it is removed on
    // every way out, fail() included.
    TempFolder folder;
    const std::string dos_file = upper(dos_name(in, "pal"));
    {
        // The inner block closes the stream, so the 48 bytes have left its buffer before the model
        // opens the file.
        std::ofstream out(folder.path + "/" + dos_file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(loaded.file.data()), PALETTE_BYTES);
        if (!out) fail(folder.path, "cannot write the palette for the model");
    }
    const std::vector<std::string> words = {"/L", dos_file, "/C", "0"};
    sim::Config config;
    config.directory = folder.path;
    // The order counts: the chart is drawn after the reset and before KROMAT runs, and the picture
    // is taken from the machine state the run leaves.
    sim::reset(config);
    preview::draw_screen(preview::title_for(words));
    const int status = sim::run(words);
    if (status != 0) fail(shown_name(in), "KROMAT ended with status " + std::to_string(status) + " on the model");
    state::RenderOptions render;
    render.border = border;
    write_file_atomically(png, state::png_bytes(state::render(state::dump_machine(sim::machine()), render)), force);
}

}  // namespace

int show_command(const std::string& in, const std::string& png, int border, const ReadChoices& choices, bool force) {
    const Loaded loaded = load_palette(in, choices);
    print_table(shown_name(in), loaded);
    // The table is already printed by now, so a preview that fails still leaves it; the exception
    // goes up to main.
    if (!png.empty()) {
        write_preview(in, loaded, png, border, force);
        std::printf("preview: %s\n", png.c_str());
    }
    return 0;
}

}  // namespace palette
