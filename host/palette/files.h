// Files of kromat-palette: reading inputs whole, and writing outputs so
// that a failed run leaves no file behind.
#pragma once

#include <cstddef>
#include <string>

namespace palette {

// "-" as a file name: standard input or output.
constexpr const char* STANDARD_STREAM = "-";
// The name that messages give standard input.
constexpr const char* STANDARD_INPUT_NAME = "standard input";
// How messages name the input `path`.
inline std::string shown_name(const std::string& path) { return path == STANDARD_STREAM ? STANDARD_INPUT_NAME : path; }

// The bytes of `path`, at most `limit` of them ("-": standard input, read
// to its end); throws Error naming it.
std::string read_file(const std::string& path, size_t limit);

// Writes `bytes` to a temporary file beside `path` and renames it into
// place at the end, so `path` is either complete or untouched. "-" is
// standard output. An existing file keeps its mode; one that nobody may
// write is refused unless `force`; a link is followed (the link stays); a
// device or FIFO is written into, never replaced.
void write_file_atomically(const std::string& path, const std::string& bytes, bool force = false);

// A DOS 8.3 name, lower case, from the stem of `path` and `extension`
// (without the dot): "Campbell Dark.json", "pal" -> "campbell.pal"; a
// stem without such letters, or standard input, gives "palette.pal".
std::string dos_name(const std::string& path, const std::string& extension);

}  // namespace palette
