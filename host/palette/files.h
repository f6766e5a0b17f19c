// Files of kromat-palette: reading inputs whole, and writing outputs so
// that a failed run leaves no file behind.
#pragma once

#include <cstddef>
#include <string>

namespace palette {

// The bytes of `path`, at most `limit` of them; throws Error naming it.
std::string read_file(const std::string& path, size_t limit);

// Writes `bytes` to a temporary file beside `path` and renames it into
// place at the end, so `path` is either complete or untouched. "-" is
// standard output.
void write_file_atomically(const std::string& path, const std::string& bytes);

// A DOS 8.3 name, lower case, from the stem of `path` and `extension`
// (without the dot): "Campbell Dark.json", "pal" -> "campbell.pal".
std::string dos_name(const std::string& path, const std::string& extension);

}  // namespace palette
