// PNG output for the host tools (libpng).
#pragma once

#include <string>

#include "host/common/state_render.h"

namespace state {

// Writes `image` as an 8-bit RGB PNG; returns an empty string or the error.
std::string write_png(const std::string& path, const Image& image);

// The bytes of `image` as an 8-bit RGB PNG; throws std::runtime_error.
std::string png_bytes(const Image& image);

}  // namespace state
