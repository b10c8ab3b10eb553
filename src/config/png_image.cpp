/*
 * Decodes with libpng's simplified API in two steps: the first call reads the header, the second
 * fills a buffer sized from it.
 */
#include "config/png_image.hpp"

#include <png.h>

#include <cstring>
#include <string>

namespace talvero::config {

Result<framework::RgbaImage> decode_png(std::string_view bytes) {
    png_image image;
    // libpng expects a zeroed structure with its version set before reading begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        const std::string reason = image.message;
        png_image_free(&image);
        return error("unreadable PNG image: " + reason);
    }
    // Must precede PNG_IMAGE_SIZE, which depends on the format: 2 by 3 pixels take 24 bytes.
    image.format = PNG_FORMAT_RGBA;
    framework::RgbaImage decoded{image.width, image.height, {}};
    decoded.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr) == 0) {
        const std::string reason = image.message;
        png_image_free(&image);
        return error("unreadable PNG image: " + reason);
    }
    return decoded;
}

}  // namespace talvero::config
