// kromat-picture: renders a state dump (PROBE.COM's STATE.BIN or
// kromat-sim's --dump) to a PNG picture of what the monitor shows.
//
//   kromat-picture [--border N] [--font FILE] [--preview [--title TEXT]] STATE.BIN OUT.png
//
// --border N   draws an N-pixel frame in the overscan colour around it
// --font FILE  8x16 glyphs for a dump without font (the model's): another
//              state dump that has one, or 4096 bytes of raw glyphs
// --preview    the preview chart (host/common/preview.h) in the colours of
//              the dump instead of its screen: what its DAC and palette
//              registers make of all 16 x 16 attributes
//
// Exit status: 0, 1 when a file cannot be read or written or holds no
// state dump, 2 for a bad command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "host/common/cli_usage.h"
#include "host/common/file_io.h"
#include "host/common/png_write.h"
#include "host/common/preview.h"
#include "host/common/sim_state.h"
#include "host/common/state_render.h"

namespace {

constexpr int STATUS_FAILED = 1;
constexpr int STATUS_USAGE = cli_usage::STATUS_USAGE;

int fail(const std::string& message) {
    std::fprintf(stderr, "kromat-picture: %s\n", message.c_str());
    return STATUS_FAILED;
}

// The 4096 glyph bytes of a font file: raw, or the font of a state dump.
bool font_bytes(const std::vector<uint8_t>& file, std::vector<uint8_t>& font) {
    if (file.size() == STATE_FONT_SIZE) {
        font = file;
        return true;
    }
    try {
        state::check_dump(file);
    } catch (const std::exception&) {
        return false;
    }
    if ((file[STATE_FLAGS_OFFSET] & STATE_FLAG_FONT) == 0) return false;
    font.assign(file.begin() + STATE_FONT_OFFSET, file.begin() + STATE_FONT_OFFSET + STATE_FONT_SIZE);
    return true;
}

// The preview chart drawn on the model, shown through the colours of
// `dump`: its DAC, palette and overscan registers, its blink bit and its
// font when it carries one.
std::vector<uint8_t> preview_in_colours_of(const std::vector<uint8_t>& dump, const std::string& title) {
    state::check_dump(dump);
    sim::reset();
    preview::draw_screen(title);
    std::vector<uint8_t> chart = state::dump_machine(sim::machine());
    std::memcpy(chart.data() + STATE_DAC_OFFSET, dump.data() + STATE_DAC_OFFSET, STATE_DAC_SIZE);
    std::memcpy(chart.data() + STATE_PALETTE_OFFSET, dump.data() + STATE_PALETTE_OFFSET, STATE_PALETTE_SIZE);
    chart[STATE_BDA_OFFSET + BDA_MODE_SELECT] = dump[STATE_BDA_OFFSET + BDA_MODE_SELECT];
    if ((dump[STATE_FLAGS_OFFSET] & STATE_FLAG_FONT) != 0)
        std::memcpy(chart.data() + STATE_FONT_OFFSET, dump.data() + STATE_FONT_OFFSET, STATE_FONT_SIZE);
    return chart;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws a state dump (PROBE.COM's STATE.BIN, kromat-sim --dump) as a PNG picture.",
                 "kromat-picture"};
    cli_usage::set_usage(app, "kromat-picture [options] STATE.BIN OUT.png");
    app.set_version_flag("--version", KROMAT_VERSION);
    app.footer("Exit status: 0; 1 when a file cannot be read or written; 2 for a bad\ncommand line.\n");
    // Unknown options are sorted out below, so that the message says so.
    app.allow_extras();
    state::RenderOptions options;
    std::string font_path;
    std::string title = "KROMAT";
    bool preview = false;
    std::string dump_path;
    std::string png_path;
    app.add_option("--border", options.border, "overscan frame of N pixels (0..64) around the picture")
        ->check(CLI::Range(0, 64).description(""))
        ->type_name("N");
    app.add_option("--font", font_path, "8x16 glyphs: a state dump with a font, or 4096 bytes")
        ->type_name("FILE");
    CLI::Option* preview_flag =
        app.add_flag("--preview", preview, "the chart of all attributes in the dump's colours");
    app.add_option("--title", title, "the heading of the preview chart")->needs(preview_flag)->type_name("TEXT");
    app.add_option("STATE.BIN", dump_path, "the state dump")->required()->type_name("");
    app.add_option("OUT.png", png_path, "the picture to write")->required()->type_name("");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli_usage::parse_failed(app, e);
    }
    for (const std::string& word : app.remaining()) {
        const bool option = word.size() > 1 && word[0] == '-';
        return cli_usage::usage_error(app, (option ? "unknown option " : "one file too many: ") + word);
    }

    std::vector<uint8_t> font;
    if (!font_path.empty()) {
        std::string file;
        std::string why;
        if (!read_whole_file(font_path, file, why)) return fail(font_path + ": " + why);
        if (!font_bytes(std::vector<uint8_t>(file.begin(), file.end()), font))
            return fail(font_path + " holds no 8x16 font");
        options.font = font.data();
    }
    std::string bytes;
    std::string why;
    if (!read_whole_file(dump_path, bytes, why)) return fail(dump_path + ": " + why);
    std::vector<uint8_t> dump(bytes.begin(), bytes.end());
    state::Image image;
    try {
        if (preview) dump = preview_in_colours_of(dump, title);
        image = state::render(dump, options);
    } catch (const std::exception& e) {
        return fail(dump_path + ": " + e.what());
    }
    const std::string error = state::write_png(png_path, image);
    if (!error.empty()) return fail(error);
    return 0;
}
