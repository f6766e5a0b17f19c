// kromat-palette: terminal colour schemes to KROMAT's palette file (/L) and
// back, and a look at a palette before it goes to DOS.
//
//   kromat-palette convert IN [-o OUT.PAL] [--from FORMAT] [--scheme NAME] [--fill HOW] [--order pc|terminal]
//   kromat-palette export IN.PAL --to FORMAT [-o OUT] [--name NAME] [--order pc|terminal]
//   kromat-palette show IN [--png OUT.png] [--border N]
//
// Exit status: 0 done, 1 bad input or a failed write (nothing written), 2 a
// bad command line.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "host/palette/commands.h"
#include "host/common/preview.h"

namespace {

// KROMAT's release version, passed by the build from its one place in CMake.
constexpr const char* VERSION = "kromat-palette " KROMAT_VERSION;
constexpr int STATUS_BAD_INPUT = 1;
constexpr int STATUS_USAGE = 2;

std::vector<std::string> format_names(bool exported_only) {
    std::vector<std::string> names;
    for (auto f : palette::all_formats()) {
        if (!exported_only || palette::info(f).exported) names.push_back(palette::info(f).name);
    }
    return names;
}

std::string footer() {
    return "Formats (--from, --to; those marked read only are for --from alone):\n" + palette::format_help() +
           "Without --from the format is told from the content, else from the name; a file\n"
           "that is neither a scheme nor exactly 48 bytes is refused, never guessed at.\n"
           "Text may be UTF-8 (with or without a byte order mark) or UTF-16 with one, with\n"
           "LF or CR LF line ends; inputs above 4 MiB are refused.\n\n" + palette::FILL_HELP +
           "\nOrder: terminal colours are 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta,\n"
           "6 cyan, 7 white, then the bright ones; PC colours 0 black, 1 blue, 2 green, 3 cyan,\n"
           "4 red, 5 magenta, 6 brown, 7 light grey, ... PC colour i is terminal colour\n"
           "0,4,2,6,1,5,3,7,8,12,10,14,9,13,11,15 [i]. --order pc|terminal says the order of a\n"
           "list format (gimp, jasc: pc; setvtrgb: terminal); for export, of the output.\n\n"
           "8-bit components become 6 bits as (v*63+127)/255, 6 bits become 8 as (v*255+31)/63.\n\n"
           "Exit status: 0 done; 1 bad input or a failed write (no output file is left); 2 a bad\n"
           "command line.\n";
}

void add_read_options(CLI::App* command, palette::ReadChoices& choices, bool with_order) {
    command->add_option("--from", choices.from, "format of IN (default: told from content and name)")
        ->check(CLI::IsMember(format_names(false)));
    command->add_option("--scheme", choices.scheme,
                        "which scheme or profile of a file that holds several (Windows Terminal settings.json, "
                        "GNOME dconf dump, PuTTY .reg, Terminator config, VS Code settings.json)");
    command->add_option("--fill", choices.fill, "fill missing colours: black, repeat or bright-from-normal")
        ->check(CLI::IsMember({"none", "black", "repeat", "bright-from-normal"}));
    if (with_order)
        command->add_option("--order", choices.order, "order of a list format's colours")
            ->check(CLI::IsMember({"pc", "terminal"}));
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"kromat-palette: colour schemes of terminals to KROMAT's 48-byte palette file (/L) and back"};
    app.set_version_flag("--version", VERSION);
    app.require_subcommand(1);
    app.footer(footer());

    palette::ReadChoices choices;
    std::string in;
    std::string out;

    CLI::App* convert = app.add_subcommand("convert", "read a colour scheme, write the 48-byte palette file");
    convert->add_option("IN", in, "the colour scheme")->required();
    convert->add_option("-o,--output", out, "the palette file (default: an 8.3 name from IN, e.g. campbell.pal; - for standard output)");
    add_read_options(convert, choices, true);

    std::string to;
    std::string name;
    std::string export_order;
    CLI::App* exporter = app.add_subcommand("export", "write a palette file (or any scheme) as a text format");
    exporter->add_option("IN", in, "the 48-byte palette file (or a scheme in any format)")->required();
    exporter->add_option("--to", to, "the format to write")->required()->check(CLI::IsMember(format_names(true)));
    exporter->add_option("-o,--output", out, "the file to write (default: standard output)");
    exporter->add_option("--name", name, "the scheme's name in the file (default: IN's stem)");
    exporter->add_option("--order", export_order, "order of the colours in a list format")
        ->check(CLI::IsMember({"pc", "terminal"}));
    add_read_options(exporter, choices, false);

    std::string png;
    int border = preview::DEFAULT_BORDER;
    CLI::App* show = app.add_subcommand(
        "show", "print the 16 colours; with --png a preview: KROMAT /L IN /C 0 run on the PC model over a chart of "
                "all attributes, the colour names and sample text (bright backgrounds, as /C 0 gives)");
    show->add_option("IN", in, "the palette file (or a scheme in any format)")->required();
    show->add_option("--png", png, "write the preview picture");
    show->add_option("--border", border, "overscan frame around the picture in pixels")->check(CLI::Range(0, 64));
    add_read_options(show, choices, true);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : STATUS_USAGE;
    }
    try {
        if (*convert) return palette::convert_command(in, out, choices);
        if (*exporter) return palette::export_command(in, to, out, name, export_order, choices);
        return palette::show_command(in, png, border, choices);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kromat-palette: %s\n", e.what());
        return STATUS_BAD_INPUT;
    }
}
