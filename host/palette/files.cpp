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
    if (path == STANDARD_STREAM) {
        // Read to the end however long it takes, as filters do: a person may
        // be typing.
        std::string bytes;
        char chunk[1 << 16];
        while (true) {
            const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) fail(STANDARD_INPUT_NAME, "cannot read: " + reason());
            if (got == 0) return bytes;
            bytes.append(chunk, static_cast<size_t>(got));
            if (bytes.size() > limit)
                fail(STANDARD_INPUT_NAME, "holds more than the " + std::to_string(limit) + " bytes this program reads");
        }
    }
    std::string bytes, why;
    if (!read_whole_file(path, bytes, why, limit)) fail(path, why);
    return bytes;
}

namespace {

// Into a device or FIFO (/dev/null, /dev/stdout): replacing one by a file
// would break it for everybody.
void write_into(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) fail(path, "cannot write: " + reason());
    if (!write_all(fd, bytes)) {
        const std::string why = reason();
        ::close(fd);
        fail(path, "cannot write: " + why);
    }
    if (::close(fd) != 0) fail(path, "cannot write: " + reason());
}

constexpr mode_t WRITE_BITS = S_IWUSR | S_IWGRP | S_IWOTH;

}  // namespace

void write_file_atomically(const std::string& path, const std::string& bytes, bool force) {
    if (path == STANDARD_STREAM) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
            fail("standard output", "cannot write: " + reason());
        return;
    }
    std::filesystem::path target(path);
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) return write_into(path, bytes);
    if (exists && S_ISREG(existing.st_mode)) {
        // A file without write bits is read-only for root too: chmod a-w
        // is how people keep a file.
        if (!force && ((existing.st_mode & WRITE_BITS) == 0 || ::access(path.c_str(), W_OK) != 0))
            fail(path, "is read-only; give --force to replace it");
        std::error_code error;
        if (std::filesystem::is_symlink(target, error)) {
            const std::filesystem::path resolved = std::filesystem::canonical(target, error);
            if (!error) target = resolved;
        }
    }
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // Appended, not "." + name: GCC 12 at -O3 misreads the latter (-Wrestrict).
    std::string temp_name = ".";
    temp_name += target.filename().string();
    temp_name += ".XXXXXX";
    std::string temp = (folder / temp_name).string();
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) fail(path, "cannot create a file in " + folder.string() + ": " + reason());
    temp = name.data();
    mode_t mode = existing.st_mode & 07777;
    if (!exists || !S_ISREG(existing.st_mode)) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = FILE_MODE & ~mask;
    }
    // The owner too, where this user may give it (root replacing someone's
    // file); where not, the file is this user's, as any new one.
    if (exists && S_ISREG(existing.st_mode) && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
        // Not an error: a user may not give a file away.
    }
    bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, bytes);
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temp.c_str(), target.c_str()) == 0) return;
    const std::string why = reason();
    std::remove(temp.c_str());
    fail(path, "cannot write: " + why);
}

std::string dos_name(const std::string& path, const std::string& extension) {
    std::string stem = path == STANDARD_STREAM ? "" : dos_part(std::filesystem::path(path).stem().string(), DOS_STEM);
    if (stem.empty()) stem = "palette";
    return stem + "." + dos_part(extension, DOS_EXTENSION);
}

}  // namespace palette
