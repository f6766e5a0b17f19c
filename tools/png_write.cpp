#include "tools/png_write.h"

#include <png.h>

#include <cstring>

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

}  // namespace state
