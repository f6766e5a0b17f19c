#include "host/common/png_write.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace state {

std::string write_png(const std::string& path, const Image& image) {
    // The file is opened here, so that a failure names it and says why.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return "cannot write " + path + ": " + std::strerror(errno);
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    std::string error;
    if (png_image_write_to_stdio(&png, file, 0, image.rgb.data(), image.width * 3, nullptr) == 0) {
        error = "cannot write " + path + ": " + png.message;
        png_image_free(&png);
    }
    if (std::fclose(file) != 0 && error.empty()) error = "cannot write " + path + ": " + std::strerror(errno);
    if (!error.empty()) std::remove(path.c_str());
    return error;
}

std::string png_bytes(const Image& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The first call measures, the second writes.
    if (png_image_write_to_memory(&png, nullptr, &size, 0, image.rgb.data(), image.width * 3, nullptr) == 0)
        throw std::runtime_error(std::string("PNG: ") + png.message);
    std::string bytes(size, '\0');
    if (png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgb.data(), image.width * 3, nullptr) == 0)
        throw std::runtime_error(std::string("PNG: ") + png.message);
    bytes.resize(size);
    return bytes;
}

}  // namespace state
