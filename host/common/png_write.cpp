#include "host/common/png_write.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace state {

std::string write_png(const std::string& path, const Image& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), image.width * 3, nullptr) == 0) {
        std::string error = png.message;
        png_image_free(&png);
        return error.empty() ? "cannot write " + path : error;
    }
    return "";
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
