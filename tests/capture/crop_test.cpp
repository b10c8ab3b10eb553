/*
 * Checks how a selection is clamped to an image and which pixels a crop then holds. The table
 * compares clamp_selection with literal rectangles; the crop test calls the same function to learn
 * the area it should get, so it leans on the table for the clamping itself. Its source is a
 * coordinate image whose pixels encode their own position, so a copy from the wrong column or row
 * shows up as differing bytes.
 */
#include "capture/crop.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "capture/test_images.hpp"

namespace talvero::capture {
namespace {

constexpr std::uint32_t u32_max = std::numeric_limits<std::uint32_t>::max();

struct ClampCase {
    const char* name;
    SelectionCoords selection;
    std::uint32_t image_width;
    std::uint32_t image_height;
    SelectionCoords expected;
};

TEST(ClampSelection, KeepsTheRectangleInsideTheImage) {
    // A size is cut to what remains after the origin: 2880 - 2800 leaves 80 columns. An origin
    // beyond an edge moves to the last column or row and keeps a size of 1, so 5000 becomes 2879.
    // With the largest values, origin plus size would wrap in 32 bits. Only an image without
    // pixels gives a zero size.
    const ClampCase cases[] = {
        {"inside", {100, 50, 400, 300}, 2880, 1800, {100, 50, 400, 300}},
        {"past the right edge", {2800, 0, 400, 10}, 2880, 1800, {2800, 0, 80, 10}},
        {"origin beyond the right edge", {5000, 0, 400, 10}, 2880, 1800, {2879, 0, 1, 10}},
        {"past the bottom edge", {0, 1700, 10, 400}, 2880, 1800, {0, 1700, 10, 100}},
        {"origin beyond the bottom edge", {0, 9000, 10, 400}, 2880, 1800, {0, 1799, 10, 1}},
        {"largest values", {u32_max, u32_max, u32_max, u32_max}, 2880, 1800, {2879, 1799, 1, 1}},
        {"whole image from the origin", {0, 0, u32_max, u32_max}, 2880, 1800, {0, 0, 2880, 1800}},
        {"empty image", {10, 10, 5, 5}, 0, 0, {0, 0, 0, 0}},
    };
    for (const ClampCase& c : cases) {
        EXPECT_EQ(clamp_selection(c.selection, c.image_width, c.image_height), c.expected) << c.name;
    }
}

TEST(Crop, CopiesExactlyThePixelsOfTheClampedRectangle) {
    const MonitorInfo image = testing::coordinate_image(300, 200);
    const SelectionCoords selections[] = {
        {10, 20, 30, 40}, {290, 190, 50, 50}, {0, 0, 300, 200}, {299, 5, 1, 1}};
    for (const SelectionCoords& selection : selections) {
        const SelectionCoords area = clamp_selection(selection, image.width, image.height);
        const MonitorInfo cropped = crop(image, selection);
        // The sizes are asserted first because the row comparison below reads both buffers by
        // these dimensions.
        ASSERT_EQ(cropped.width, area.width);
        ASSERT_EQ(cropped.height, area.height);
        ASSERT_EQ(cropped.rgba.size(), std::size_t{area.width} * area.height * 4);
        for (std::uint32_t row = 0; row < area.height; ++row) {
            EXPECT_EQ(std::memcmp(testing::pixel_at(cropped, 0, row),
                                  testing::pixel_at(image, area.x, area.y + row), cropped.row_bytes()),
                      0)
                << "row " << row << " of selection at " << selection.x << "," << selection.y;
        }
    }
}

TEST(Crop, OfAnEmptyImageIsEmpty) {
    const MonitorInfo cropped = crop(MonitorInfo{}, {3, 4, 5, 6});
    EXPECT_EQ(cropped.width, 0u);
    EXPECT_EQ(cropped.height, 0u);
    EXPECT_TRUE(cropped.rgba.empty());
}

}  // namespace
}  // namespace talvero::capture
