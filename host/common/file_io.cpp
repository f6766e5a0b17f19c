#include "host/common/file_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool read_whole_file(const std::string& path, std::string& bytes, std::string& why, size_t limit, int wait_ms) {
    // Non-blocking open: a FIFO without a writer would block in open() itself.
    Fd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        why = errno == EISDIR ? "is a folder, not a file" : reason("cannot open");
        return false;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        why = reason("cannot read");
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        why = "is a folder, not a file";
        return false;
    }
    const bool regular = S_ISREG(info.st_mode);
    if (regular && static_cast<unsigned long long>(info.st_size) > limit) {
        why = "is " + std::to_string(info.st_size) + " bytes, more than the " + std::to_string(limit) +
              " this program reads";
        return false;
    }
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        why = reason("cannot read");
        return false;
    }
    std::string data;
    char chunk[1 << 16];
    while (true) {
        if (!regular) {
            pollfd ready{file.fd, POLLIN, 0};
            int n;
            do n = ::poll(&ready, 1, wait_ms);
            while (n < 0 && errno == EINTR);
            if (n == 0) {
                why = "nothing came to read for " + std::to_string(wait_ms / 1000) + " s (a pipe or device?)";
                return false;
            }
        }
        const ssize_t got = ::read(file.fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = reason("cannot read");
            return false;
        }
        if (got == 0) break;
        data.append(chunk, static_cast<size_t>(got));
        if (data.size() > limit) {
            why = "holds more than the " + std::to_string(limit) + " bytes this program reads";
            return false;
        }
    }
    bytes = std::move(data);
    return true;
}
