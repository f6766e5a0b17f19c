// kromat-palette's readers on any file: told from its content and name, or
// forced to one format. Byte 0 picks the format (0: detect), byte 1 the
// name the file goes by and how missing colours are filled; the rest is
// the file. The invariants: no crash, no sanitizer report, no exception but the
// tool's own Error; a success is 16 colours of 0..63 that every writer
// writes and its reader reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/palette/commands.h"
#include "host/palette/formats.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Names that the formats are told by, and one that tells nothing.
constexpr const char* NAMES[] = {
    "scheme",      "x.json",  "x.itermcolors", ".Xresources", "x.yaml",        "kitty.conf", "x.toml",  "x.gpl",
    "x.pal",       "x.vtrgb", "x.colorscheme", "x.theme",     "foot.ini",      "x.reg",      "colors.properties",
    ".minttyrc",
};
constexpr const char* FILLS[] = {"none", "black", "repeat", "bright-from-normal"};

void round_trip(const palette::PaletteFile& file) {
    for (const palette::Format format : palette::all_formats()) {
        const palette::FormatInfo& info = palette::info(format);
        if (!info.exported) continue;
        std::string warnings;
        const auto colours = palette::export_colours(file, info.order, "x.pal", warnings);
        if (!warnings.empty()) fuzz::broken("a palette that was read has components above 63");
        const std::string text = palette::write_scheme(format, colours, "fuzz", info.order);
        palette::ReadChoices as;
        as.from = info.name;
        try {
            if (palette::load_palette_bytes("exported", text, as).file != file) fuzz::broken("an export reads back otherwise");
        } catch (const palette::Error&) {
            fuzz::broken("an export does not read back");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const auto& formats = palette::all_formats();
    const size_t pick = data[0] % (formats.size() + 1);
    palette::ReadChoices choices;
    if (pick > 0) choices.from = palette::info(formats[pick - 1]).name;
    const char* name = NAMES[(data[1] >> 2) % (sizeof NAMES / sizeof NAMES[0])];
    choices.fill = FILLS[data[1] % 4];
    const std::string file(reinterpret_cast<const char*>(data + 2), size - 2);
    palette::Loaded loaded;
    try {
        loaded = palette::load_palette_bytes(name, file, choices);
    } catch (const palette::Error&) {
        return 0;  // refused with a message: what bad input should get
    }
    for (const uint8_t component : loaded.file) {
        if (component > 63) fuzz::broken("a palette component above 63");
    }
    round_trip(loaded.file);
    return 0;
}
