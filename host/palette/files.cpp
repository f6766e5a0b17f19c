#include "host/palette/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "host/common/file_io.h"
#include "host/palette/palette.h"

namespace palette {

namespace {

constexpr size_t DOS_STEM = 8;
constexpr size_t DOS_EXTENSION = 3;
constexpr mode_t FILE_MODE = 0666;  // before the umask, as other tools create files

std::string reason() { return std::strerror(errno); }

bool write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool dos_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("_-!#$%&'()@^{}~", c) != nullptr;
}

std::string dos_part(const std::string& text, size_t length) {
    std::string part;
    for (char c : lower(text)) {
        if (dos_character(c) && part.size() < length) part += c;
    }
    return part;
}

}  // namespace

std::string read_file(const std::string& path, size_t limit) {
    std::string bytes, why;
    if (!read_whole_file(path, bytes, why, limit)) fail(path, why);
    return bytes;
}

void write_file_atomically(const std::string& path, const std::string& bytes) {
    if (path == "-") {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
            fail("standard output", "cannot write: " + reason());
        return;
    }
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) fail(path, "cannot create a file in " + folder.string() + ": " + reason());
    temp = name.data();
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool ok = ::fchmod(fd, FILE_MODE & ~mask) == 0 && write_all(fd, bytes);
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return;
    const std::string why = reason();
    std::remove(temp.c_str());
    fail(path, "cannot write: " + why);
}

std::string dos_name(const std::string& path, const std::string& extension) {
    std::string stem = dos_part(std::filesystem::path(path).stem().string(), DOS_STEM);
    if (stem.empty()) stem = "palette";
    return stem + "." + dos_part(extension, DOS_EXTENSION);
}

}  // namespace palette
