/*
 * Turns the colour masks of an X image into byte positions within a 32-bit pixel, refusing other
 * formats.
 */
#include "capture/x11/x_pixel_layout.hpp"

#include <bit>
#include <optional>
#include <string>

namespace talvero::capture::x11 {

namespace {

// Accepts only a mask of eight adjacent bits on a byte boundary. For 0xff0000 the shift is 16 and
// the byte 2; with the most significant byte first it becomes 3 - 2 = 1.
std::optional<std::uint8_t> byte_offset(unsigned long mask, bool least_significant_byte_first) {
    if (mask == 0) {
        // Zero has no lowest set bit: countr_zero would return the full width, and shifting by
        // that is undefined.
        return std::nullopt;
    }
    const int shift = std::countr_zero(mask);
    if (mask >> shift != 0xff || shift % 8 != 0 || shift > 24) {
        return std::nullopt;
    }
    const int byte = shift / 8;
    return static_cast<std::uint8_t>(least_significant_byte_first ? byte : 3 - byte);
}

}  // namespace

Result<PixelLayout> pixel_layout(const ImageFormat& format) {
    const bool lsb = format.least_significant_byte_first;
    const auto red = byte_offset(format.red_mask, lsb);
    const auto green = byte_offset(format.green_mask, lsb);
    const auto blue = byte_offset(format.blue_mask, lsb);
    if (format.bits_per_pixel != 32 || !red || !green || !blue) {
        return error("unsupported pixel format (depth " + std::to_string(format.depth) + ", " +
                     std::to_string(format.bits_per_pixel) + " bits per pixel)");
    }
    return PixelLayout{*red, *green, *blue};
}

}  // namespace talvero::capture::x11
