// kromat-palette: terminal colour schemes to KROMAT's palette file (/L) and
// back, and a look at a palette before it goes to DOS.
//
//   kromat-palette convert IN [-o OUT.PAL] [-f] [--from FORMAT] [--scheme NAME] [--fill HOW] [--order pc|terminal]
//   kromat-palette export IN.PAL --to FORMAT [-o OUT] [-f] [--name NAME] [--order pc|terminal]
//   kromat-palette show IN [--png OUT.png] [-f] [--border N]
//
// Exit status: 0 done, 1 bad input or a failed write (nothing written), 2 a
// bad command line.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "host/palette/commands.h"
#include "host/common/preview.h"

namespace {

// KROMAT's release version, passed by the build from its one place in CMake.
constexpr const char* VERSION = "kromat-palette " KROMAT_VERSION;
// These two are this program's own codes. CLI11 numbers its parse errors differently, so main maps
// every nonzero one to STATUS_USAGE.
constexpr int STATUS_BAD_INPUT = 1;
constexpr int STATUS_USAGE = 2;

// Feeds the IsMember checks of --from (all formats) and --to (exported_only). Both lists come from
// palette::all_formats(), so a format added there is accepted here without a second list to keep
// in step.
std::vector<std::string> format_names(bool exported_only) {
    std::vector<std::string> names;
    for (auto f : palette::all_formats()) {
        if (!exported_only || palette::info(f).exported) names.push_back(palette::info(f).name);
    }
    return names;
}

// Joined at run time because the format table comes from palette::format_help(). The numbers are
// prose that nothing here computes, so they have to be kept in step with the code by hand. By
// these formulas 128 becomes (128*63+127)/255 = 32, 32 becomes (32*255+31)/63 = 130, and 130
// becomes 32 again.
std::string footer() {
    return "Formats (--from, --to; those marked read only are for --from alone):\n" + palette::format_help() +
           "Without --from the format is told from the content, else from the name; a file\n"
           "that is neither a scheme nor exactly 48 bytes is refused, never guessed at.\n"
           "Text may be UTF-8 (with or without a byte order mark) or UTF-16 with one, with\n"
           "LF or CR LF line ends; inputs above 4 MiB are refused. IN - is standard input.\n\n" +
           palette::FILL_HELP +
           "\nOrder: terminal colours are 0 black, 1 red, 2 green, 3 yellow, 4 blue,\n"
           "5 magenta, 6 cyan, 7 white, then the bright ones; PC colours 0 black, 1 blue,\n"
           "2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, ... PC colour i is\n"
           "terminal colour 0,4,2,6,1,5,3,7,8,12,10,14,9,13,11,15 [i]. --order pc|terminal\n"
           "says the order of a list format (gimp, jasc: pc; setvtrgb: terminal); for\n"
           "export, of the output.\n\n"
           "8-bit components become 6 bits as (v*63+127)/255, 6 bits become 8 as\n"
           "(v*255+31)/63.\n\n"
           "An output file keeps its mode when replaced; one that nobody may write is\n"
           "refused unless --force.\n\n"
           "Exit status: 0 done; 1 bad input or a failed write (no output file is left);\n"
           "2 a bad command line.\n";
}

constexpr size_t HELP_COLUMNS = 80;

// A help line cut to `columns` at blanks; the parts after the first line
// start at its description's column (the text after the first run of two
// blanks), as a table's second column does.
std::string wrap_line(std::string_view line, size_t columns) {
    // A line that fits goes out untouched, blanks and all; this also carries the empty lines
    // between paragraphs through.
    if (line.size() <= columns) return std::string(line) + "\n";
    size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos) return "\n";
    // Only an indented line counts as a table row. In "  repeat              the leading ..." the
    // gap starts at 8 and the description at 22, so the continuation lines start at 22. A
    // description that starts in the right half of the width is not followed, as its lines would
    // get too narrow; the line's own indent is used instead.
    const size_t gap = line.find("  ", indent);
    if (indent > 0 && gap != std::string_view::npos) {
        const size_t column = line.find_first_not_of(' ', gap);
        if (column != std::string_view::npos && column < columns / 2) indent = column;
    }
    std::string out;
    std::string_view rest = line;
    size_t lead = 0;  // blanks to put before `rest`
    while (lead + rest.size() > columns) {
        const size_t room = columns - lead;
        // rfind may return `room` itself: a blank just past the last column still leaves a part of
        // exactly `columns` characters.
        size_t cut = rest.rfind(' ', room);
        // On the first pass `rest` still holds the line's own indent, and a cut at or before
        // `indent` would print blanks or a lone term. The next blank beyond the width is taken
        // then, so a long word sticks out instead of being split.
        if (cut == std::string_view::npos || cut + lead <= indent) cut = rest.find(' ', room);
        // No blank is left to cut at: the remainder goes out whole, longer than `columns`, by the
        // return below.
        if (cut == std::string_view::npos) break;
        out += std::string(lead, ' ') + std::string(rest.substr(0, cut)) + "\n";
        rest = rest.substr(cut);
        // The blanks at the cut are dropped, since `lead` sets the new indent. The min covers a
        // rest of blanks only, where find_first_not_of gives npos and remove_prefix must not go
        // past the end.
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        lead = indent;
    }
    return out + std::string(lead, ' ') + std::string(rest) + "\n";
}

// Wraps each line by itself, so the breaks CLI11 and the footer put in stay. A last line without a
// newline gets one from wrap_line.
std::string wrap_help(const std::string& text) {
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out += wrap_line(std::string_view(text).substr(start, end - start), HELP_COLUMNS);
        start = end + 1;
    }
    return out;
}

// Adds the options that all three subcommands read IN with. CLI11 keeps references to the fields
// of `choices` and writes them during parse, so the object has to live until then.
void add_read_options(CLI::App* command, palette::ReadChoices& choices, bool with_order) {
    command->add_option("--from", choices.from, "format of IN, one of the Formats below (default: told from content and name)")
        ->type_name("FORMAT")
        ->check(CLI::IsMember(format_names(false)).description(""));
    command->add_option("--scheme", choices.scheme,
                        "which scheme or profile of a file that holds several (Windows Terminal settings.json, "
                        "GNOME dconf dump, PuTTY .reg, Terminator config, VS Code settings.json); without it "
                        "such a file's schemes are listed")
        ->type_name("NAME");
    // "none" is accepted though the help names only the other three. fill_from_name in palette.cpp
    // knows the same four words; change both together.
    command->add_option("--fill", choices.fill, "fill missing colours: black, repeat or bright-from-normal")
        ->type_name("HOW")
        ->check(CLI::IsMember({"none", "black", "repeat", "bright-from-normal"}).description(""));
    // False for export, which has an --order of its own for the output; CLI11 throws when one
    // command gets the same option name twice.
    if (with_order)
        command->add_option("--order", choices.order, "order of a list format's colours: pc or terminal")
            ->type_name("ORDER")
            ->check(CLI::IsMember({"pc", "terminal"}).description(""));
}

}  // namespace

// Binds options to locals, parses, then runs the one subcommand chosen. `in`, `out`, `force` and
// `choices` are shared between subcommands, which works because a call runs just one of them.
int main(int argc, char** argv) {
    // Named here, so that usage shows the program and not the path it was called by.
    CLI::App app{"kromat-palette: colour schemes of terminals to KROMAT's 48-byte palette file (/L) and back",
                 "kromat-palette"};
    app.set_version_flag("--version", VERSION);
    // Exactly one subcommand. The dispatch at the end relies on it: what is neither convert nor
    // export must be show.
    app.require_subcommand(1);
    // Must come before the add_subcommand calls: CLI11 copies the footer into a subcommand when it
    // is created, so set later it would be absent from "convert --help".
    app.footer(footer());
    bool force = false;

    palette::ReadChoices choices;
    std::string in;
    std::string out;

    CLI::App* convert = app.add_subcommand("convert", "read a colour scheme, write the 48-byte palette file");
    convert->add_option("IN", in, "the colour scheme (- for standard input)")->required();
    convert->add_option("-o,--output", out, "the palette file (default: an 8.3 name from IN, e.g. campbell.pal; - for standard output)")
        ->type_name("OUT");
    convert->add_flag("-f,--force", force, "replace an output file that nobody may write");
    add_read_options(convert, choices, true);

    std::string to;
    std::string name;
    std::string export_order;
    CLI::App* exporter = app.add_subcommand("export", "write a palette file (or any scheme) as a text format");
    exporter->add_option("IN", in, "the 48-byte palette file (or a scheme in any format; - for standard input)")->required();
    exporter->add_option("--to", to, "the format to write: one of the Formats below not marked read only")
        ->required()
        ->type_name("FORMAT")
        ->check(CLI::IsMember(format_names(true)).description(""));
    exporter->add_option("-o,--output", out, "the file to write (default: standard output)")->type_name("OUT");
    exporter->add_flag("-f,--force", force, "replace an output file that nobody may write");
    exporter->add_option("--name", name, "the scheme's name in the file (default: IN's stem)")->type_name("NAME");
    exporter->add_option("--order", export_order, "order of the colours in a list format: pc or terminal")
        ->type_name("ORDER")
        ->check(CLI::IsMember({"pc", "terminal"}).description(""));
    // No order for reading here: choices.order keeps its default, and --order above goes to
    // export_order.
    add_read_options(exporter, choices, false);

    std::string png;
    int border = preview::DEFAULT_BORDER;
    CLI::App* show = app.add_subcommand(
        "show", "print the 16 colours; with --png a preview: KROMAT /L IN /C 0 run on the PC model over a chart of "
                "all attributes, the colour names and sample text (bright backgrounds, as /C 0 gives)");
    show->add_option("IN", in, "the palette file (or a scheme in any format; - for standard input)")->required();
    show->add_option("--png", png, "write the preview picture")->type_name("OUT.png");
    show->add_flag("-f,--force", force, "replace a picture file that nobody may write");
    // Both bounds are allowed. The value is checked even without --png, where show_command does
    // not use it.
    show->add_option("--border", border, "overscan frame around the picture in pixels, 0 to 64")
        ->type_name("N")
        ->check(CLI::Range(0, 64).description(""));
    add_read_options(show, choices, true);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(wrap_help(app.help()).c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        // --version arrives here as well: app.exit prints the version and returns 0. For real
        // errors it prints the message and returns a CLI11 code, which becomes 2.
        return app.exit(e) == 0 ? 0 : STATUS_USAGE;
    }
    try {
        // An App converts to true when its subcommand was on the command line.
        if (*convert) return palette::convert_command(in, out, choices, force);
        if (*exporter) return palette::export_command(in, to, out, name, export_order, choices, force);
        return palette::show_command(in, png, border, choices, force);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kromat-palette: %s\n", e.what());
        return STATUS_BAD_INPUT;
    }
}
