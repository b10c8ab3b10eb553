#pragma once

#include <png.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "capture/monitor_info.hpp"

namespace talvero::capture::testing {

// Reads a PNG back into RGBA with libpng's simplified reader, so tests see the pixels a viewer would.
inline std::optional<MonitorInfo> decode_png(const std::vector<std::uint8_t>& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    MonitorInfo decoded;
    decoded.width = image.width;
    decoded.height = image.height;
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return decoded;
}

}  // namespace talvero::capture::testing
