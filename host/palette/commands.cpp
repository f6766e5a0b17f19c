/*
 * Turns colour schemes of many formats into the palette file and back again. Both commands read
 * their input through load_palette, which names the source, reads at most MAX_INPUT_BYTES and
 * hands the bytes to load_palette_bytes for detection, parsing and filling. Warnings travel back
 * as text in Loaded, and the commands print them to stderr just before they write. Errors leave
 * through fail, so a command that returns gives 0.
 */
#include "host/palette/commands.h"

#include <cstdio>
#include <filesystem>

#include "host/palette/files.h"

namespace palette {

namespace {

std::optional<Order> order_from_name(const std::string& name) {
    if (name == "pc") return Order::PC;
    if (name == "terminal") return Order::TERMINAL;
    return std::nullopt;
}

// Compares the files on disk, so two spellings of one path or a link count as the same. The
// error_code overload returns false instead of throwing when the output does not exist yet.
bool same_file(const std::string& a, const std::string& b) {
    if (a == STANDARD_STREAM || b == STANDARD_STREAM) return false;
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

}  // namespace

Loaded load_palette(const std::string& path, const ReadChoices& choices) {
    return load_palette_bytes(shown_name(path), read_file(path, MAX_INPUT_BYTES), choices);
}

Loaded load_palette_bytes(const std::string& path, const std::string& bytes, const ReadChoices& choices) {
    const Input input{path, bytes};
    Loaded loaded;
    if (choices.from.empty()) {
        loaded.format = detect(input);
    } else {
        const auto format = format_from_name(choices.from);
        if (!format) fail(path, "--from " + choices.from + ": no such format");
        loaded.format = *format;
    }
    ReadOptions options;
    options.scheme_name = choices.scheme;
    options.order = order_from_name(choices.order);
    // Checked only now because the format may come from detection, not from --from.
    if (!choices.scheme.empty() && !info(loaded.format).several)
        fail(path, std::string("--scheme chooses among the schemes of a file that holds several "
                               "(windows-terminal, gnome-terminal, putty, terminator, vscode), not ") +
                       info(loaded.format).name);
    if (options.order && !info(loaded.format).list)
        fail(path, std::string("--order is for list formats (gimp, jasc, setvtrgb), not ") + info(loaded.format).name);
    const auto fill = fill_from_name(choices.fill);
    if (!fill) fail(path, "--fill " + choices.fill + ": no such way to fill");
    Scheme scheme = read_scheme(loaded.format, input, options);
    // Has to come before to_palette_file, as it completes the scheme in place.
    fill_missing(scheme, *fill);
    loaded.file = to_palette_file(scheme, loaded.warnings);
    return loaded;
}

int convert_command(const std::string& in, const std::string& out, const ReadChoices& choices, bool force) {
    const std::string target = out.empty() ? dos_name(in, "pal") : out;
    if (same_file(in, target)) fail(target, "is the input itself; give another name with -o");
    const Loaded loaded = load_palette(in, choices);
    std::fputs(loaded.warnings.c_str(), stderr);
    write_file_atomically(target, std::string(loaded.file.begin(), loaded.file.end()), force);
    // With "-" the palette itself goes to stdout, and this message would end up in its bytes.
    if (target != STANDARD_STREAM)
        std::printf("%s: 16 colours from %s (%s)\n", target.c_str(), shown_name(in).c_str(), info(loaded.format).name);
    return 0;
}

int export_command(const std::string& in, const std::string& to, const std::string& out, const std::string& name,
                   const std::string& order_name, const ReadChoices& choices, bool force) {
    const auto format = format_from_name(to);
    if (!format || !info(*format).exported) fail("--to " + to, "kromat-palette cannot write that format");
    const auto order = order_from_name(order_name);
    if (order && !info(*format).list) fail("--order", std::string("is for list formats, not ") + to);
    if (!out.empty() && same_file(in, out)) fail(out, "is the input itself; give another name with -o");
    const Loaded loaded = load_palette(in, choices);
    std::string warnings;
    // Without --order the format's own order applies. The same value goes to export_colours and
    // write_scheme, so the colours' sequence and the writer agree.
    const Order written_order = order.value_or(info(*format).order);
    const auto colours = export_colours(loaded.file, written_order, shown_name(in), warnings);
    std::fputs(loaded.warnings.c_str(), stderr);
    std::fputs(warnings.c_str(), stderr);
    std::string scheme_name = name;
    // The stem drops directory and last extension: "themes/campbell.pal" gives "campbell".
    // Standard input has no file name, hence the fixed word.
    if (scheme_name.empty()) scheme_name = in == STANDARD_STREAM ? "palette" : std::filesystem::path(in).stem().string();
    write_file_atomically(out.empty() ? STANDARD_STREAM : out, write_scheme(*format, colours, scheme_name, written_order),
                          force);
    return 0;
}

}  // namespace palette
