// Reading a host file whole, for the host programs.
#pragma once

#include <string>

// The bytes of the file at `path` in `bytes`; false with the reason in
// `why` when it cannot be opened or read (a folder cannot).
bool read_whole_file(const std::string& path, std::string& bytes, std::string& why);
