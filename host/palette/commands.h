// The commands of kromat-palette: convert, export and show.
#pragma once

#include <string>

#include "host/palette/formats.h"
#include "host/palette/palette.h"

namespace palette {

// How an input is read: as the command line gives it.
struct ReadChoices {
    std::string from;    // format name, empty: detect
    std::string scheme;  // --scheme: one of a file that holds several
    std::string fill = "none";
    std::string order;   // "pc", "terminal" or empty
};

struct Loaded {
    PaletteFile file{};
    Format format = Format::PAL;
    std::string warnings;  // one line each: components above 63 of a palette file
};

// Any input as the 48-byte palette file ("-": standard input); throws Error.
Loaded load_palette(const std::string& path, const ReadChoices& choices);
// The same for bytes already read, `name` standing for the file.
Loaded load_palette_bytes(const std::string& name, const std::string& bytes, const ReadChoices& choices);

// The commands return the exit status and throw Error on bad input. IN
// "-" is standard input; `force` replaces an output file nobody may write.
int convert_command(const std::string& in, const std::string& out, const ReadChoices& choices, bool force);
int export_command(const std::string& in, const std::string& to, const std::string& out, const std::string& name,
                   const std::string& order, const ReadChoices& choices, bool force);
int show_command(const std::string& in, const std::string& png, int border, const ReadChoices& choices, bool force);

}  // namespace palette
