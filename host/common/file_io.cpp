#include "host/common/file_io.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

bool read_whole_file(const std::string& path, std::string& bytes, std::string& why) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        why = "is a folder, not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) {
        why = std::string("cannot read: ") + std::strerror(errno);
        return false;
    }
    bytes = s.str();
    return true;
}
