// Reading a host file whole, for the host programs.
#pragma once

#include <cstddef>
#include <string>

namespace file_io {
constexpr size_t DEFAULT_LIMIT = 16u << 20;  // far above any file the host programs read
constexpr int DEFAULT_WAIT_MS = 10000;       // a pipe or device that sends nothing for this long is given up
}  // namespace file_io

// The bytes of the file at `path` in `bytes`; false with the reason in
// `why` when it cannot be opened or read, or holds more than `limit` bytes.
// A folder is refused; a pipe, FIFO or device is read up to the limit, and
// given up when no byte comes for `wait_ms`, so neither /dev/zero nor a
// FIFO without a writer holds the program for ever.
bool read_whole_file(const std::string& path, std::string& bytes, std::string& why,
                     size_t limit = file_io::DEFAULT_LIMIT, int wait_ms = file_io::DEFAULT_WAIT_MS);
