/*
 * Cuts a rectangle out of an RGBA image by first forcing the selection inside it, then copying row
 * by row into a new tightly packed buffer.
 */
#include "capture/crop.hpp"

#include <algorithm>
#include <cstring>

namespace talvero::capture {

namespace {

// An empty extent gives 0, because 0 - 1 would wrap to the largest unsigned value.
std::uint32_t last_index(std::uint32_t extent) { return extent == 0 ? 0 : extent - 1; }

}  // namespace

SelectionCoords clamp_selection(const SelectionCoords& selection, std::uint32_t image_width,
                                std::uint32_t image_height) {
    SelectionCoords clamped;
    clamped.x = std::min(selection.x, last_index(image_width));
    clamped.y = std::min(selection.y, last_index(image_height));
    // The subtraction cannot wrap, as x is already at most image_width. With a width of 100, x 90
    // and width 50 keep 10 columns; x 150 becomes 99 and keeps at most 1.
    clamped.width = std::min(selection.width, image_width - clamped.x);
    clamped.height = std::min(selection.height, image_height - clamped.y);
    return clamped;
}

MonitorInfo crop(const MonitorInfo& image, const SelectionCoords& selection) {
    const SelectionCoords area = clamp_selection(selection, image.width, image.height);
    MonitorInfo cropped;
    cropped.width = area.width;
    cropped.height = area.height;
    cropped.rgba.resize(cropped.row_bytes() * area.height);

    const std::size_t source_row_bytes = image.row_bytes();
    const std::size_t column_offset = std::size_t{area.x} * MonitorInfo::bytes_per_pixel;
    for (std::size_t row = 0; row < area.height; ++row) {
        const std::uint8_t* source = image.rgba.data() + (area.y + row) * source_row_bytes + column_offset;
        std::memcpy(cropped.rgba.data() + row * cropped.row_bytes(), source, cropped.row_bytes());
    }
    return cropped;
}

}  // namespace talvero::capture
