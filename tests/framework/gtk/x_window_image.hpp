#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvero::framework::gtk {

// The content of a top-level window as the X server holds it, read through a connection of its own.
struct XWindowImage {
    int depth = 0;
    int width = 0;
    int height = 0;
    // Row by row, 0xAARRGGBB; the alpha byte is only meaningful for a 32-bit window.
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The window of this title, or nothing when it is not there or not mapped.
std::optional<XWindowImage> x_window_image(const std::string& title);

}  // namespace talvero::framework::gtk
