#pragma once

#include "capture/rgba_conversion.hpp"
#include "common/result.hpp"

namespace talvero::capture::x11 {

// The parts of an XImage that say how its pixels are stored (kept free of Xlib's headers and macros).
struct ImageFormat {
    int depth = 0;
    int bits_per_pixel = 0;
    bool least_significant_byte_first = true;
    unsigned long red_mask = 0;
    unsigned long green_mask = 0;
    unsigned long blue_mask = 0;
};

// Where red, green and blue sit in the bytes of each pixel. Only 32-bit pixels with 8-bit channels are
// read, which is what servers hand out for 24- and 32-bit colour.
Result<PixelLayout> pixel_layout(const ImageFormat& format);

}  // namespace talvero::capture::x11
