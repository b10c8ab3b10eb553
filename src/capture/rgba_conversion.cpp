/*
 * Turns raw 4-byte screen pixels into tightly packed opaque RGBA. One loop template serves both a
 * layout fixed at compile time and one known only at run time, chosen once per image.
 */
#include "capture/rgba_conversion.hpp"

namespace talvero::capture {

namespace {

// The common layout as compile-time constants, so the compiler can vectorise the loop for it.
struct ConstantBgrx {
    static constexpr std::uint8_t red = bgrx_layout.red;
    static constexpr std::uint8_t green = bgrx_layout.green;
    static constexpr std::uint8_t blue = bgrx_layout.blue;
};

// Needs image.rgba already sized for width and height, as it writes through raw pointers.
template <class Offsets>
void convert_rows(const std::uint8_t* source, std::size_t source_stride, Offsets offsets,
                  MonitorInfo& image) {
    for (std::size_t row = 0; row < image.height; ++row) {
        // Each row restarts from the stride, which skips any padding after its last pixel.
        const std::uint8_t* in = source + row * source_stride;
        std::uint8_t* out = image.rgba.data() + row * image.row_bytes();
        for (std::size_t column = 0; column < image.width; ++column, in += 4, out += 4) {
            // With offsets 2, 1, 0, the source bytes 10, 20, 30 become 30, 20, 10, followed by
            // 255.
            out[0] = in[offsets.red];
            out[1] = in[offsets.green];
            out[2] = in[offsets.blue];
            out[3] = 0xff;
        }
    }
}

}  // namespace

MonitorInfo convert_to_rgba(const std::uint8_t* source, std::size_t source_stride, std::uint32_t width,
                            std::uint32_t height, PixelLayout layout) {
    MonitorInfo image;
    image.width = width;
    image.height = height;
    image.rgba.resize(image.row_bytes() * height);
    if (layout == bgrx_layout) {
        convert_rows(source, source_stride, ConstantBgrx{}, image);
    } else {
        convert_rows(source, source_stride, layout, image);
    }
    return image;
}

}  // namespace talvero::capture
