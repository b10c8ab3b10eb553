#pragma once

#include <string_view>

#include "common/result.hpp"
#include "framework/context.hpp"

namespace talvero::config {

// Decodes a PNG file's bytes into 8-bit RGBA, whatever the file's own colour type and depth.
Result<framework::RgbaImage> decode_png(std::string_view bytes);

}  // namespace talvero::config
