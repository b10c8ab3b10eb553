// Runs inside scripts/test-env --two-monitors: one 3840x1080 screen split into LEFT (primary) and RIGHT.
#include "capture/x11/x11_screen_source.hpp"

#include <gtest/gtest.h>

#include "capture/crop.hpp"
#include "capture/png_decode.hpp"
#include "capture/png_encoder.hpp"
#include "capture/private_x_server.hpp"
#include "capture/test_images.hpp"
#include "capture/x_painter.hpp"

namespace talvero::capture {
namespace {

// The root colour has three different channel bytes, so any swap of channels changes it.
constexpr std::uint32_t root_colour = 0x336699;
constexpr std::uint32_t left_colour = 0xff0000;
constexpr std::uint32_t right_colour = 0x00ff00;
constexpr std::uint32_t straddling_colour = 0x0000ff;

// Packs a pixel into the 0xRRGGBB form of the colour constants, so the bytes 33 66 99 give
// 0x336699. Alpha is left out of the comparison.
std::uint32_t rgb_at(const MonitorInfo& image, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* pixel = testing::pixel_at(image, x, y);
    return (std::uint32_t{pixel[0]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[2];
}

struct Pixel {
    std::uint32_t x;
    std::uint32_t y;
    std::uint32_t rgb;
};

// A capture of one whole 1920x1080 monitor, probed at points in that monitor's own coordinates.
void expect_monitor_pixels(const MonitorInfo& capture, std::initializer_list<Pixel> pixels) {
    // The size is asserted before any probe because pixel_at does no bounds check. A failed
    // assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(capture.width, 1920u);
    ASSERT_EQ(capture.height, 1080u);
    for (const Pixel& pixel : pixels) {
        EXPECT_EQ(rgb_at(capture, pixel.x, pixel.y), pixel.rgb) << "at " << pixel.x << "," << pixel.y;
    }
}

// Takes a capture through the PNG encoder and decoder, so the tests judge the pixels that a saved
// picture would show. Failures are recorded with EXPECT, since ASSERT needs a function returning
// void, and the result is then an image of size 0x0.
MonitorInfo decoded_capture(ScreenSource& source, const ScreenMonitor& monitor) {
    auto captured = source.capture(monitor);
    EXPECT_TRUE(captured.ok()) << captured.error();
    if (!captured.ok()) {
        return {};
    }
    auto png = encode_png(*captured);
    EXPECT_TRUE(png.ok()) << png.error();
    auto decoded = png.ok() ? testing::decode_png(*png) : std::nullopt;
    EXPECT_TRUE(decoded.has_value());
    return decoded.value_or(MonitorInfo{});
}

// Gives each test a fresh painter and source on the shared display. A fatal failure in SetUp keeps
// the test body from running, so the tests can index both monitors without checking again. Windows
// left by one test vanish with its painter, and SetUp repaints the root over whatever was drawn
// there.
class TwoMonitorDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        // This comes before any painting, because the painter's drawing calls need an open
        // display.
        ASSERT_TRUE(painter.connected()) << "needs an X display (scripts/test-env --two-monitors)";
        painter.paint_root(root_colour);
        auto listed = source.monitors();
        ASSERT_TRUE(listed.ok()) << listed.error();
        monitors = *listed;
        ASSERT_EQ(monitors.size(), 2u) << "needs two monitors (scripts/test-env --two-monitors)";
    }

    testing::XPainter painter;
    x11::X11ScreenSource source;
    std::vector<ScreenMonitor> monitors;
};

TEST_F(TwoMonitorDesktop, ListsBothMonitorsFromXRandR) {
    EXPECT_EQ(monitors[0].name, "LEFT");
    EXPECT_EQ(monitors[0].rect, (ScreenRect{0, 0, 1920, 1080}));
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_EQ(monitors[1].name, "RIGHT");
    EXPECT_EQ(monitors[1].rect, (ScreenRect{1920, 0, 1920, 1080}));
    EXPECT_FALSE(monitors[1].primary);
    EXPECT_EQ(monitors[1].scale_factor, 1.0);
}

TEST_F(TwoMonitorDesktop, EachCaptureHoldsExactlyItsMonitorsPixels) {
    // The image spans the whole desktop. Its last column is 3839, and 3839 >> 8 is 14, which fits
    // the four bits kept for x, so no two pixels on the screen are alike and a shifted capture
    // cannot match.
    const MonitorInfo screen = testing::coordinate_image(3840, 1080);
    painter.paint_root_image(screen);
    for (const ScreenMonitor& monitor : monitors) {
        const MonitorInfo captured = decoded_capture(source, monitor);
        // The area is in screen coordinates: x is 0 for the left monitor and 1920 for the right,
        // and both start at row 0.
        const SelectionCoords area{static_cast<std::uint32_t>(monitor.rect.x), 0, 1920, 1080};
        EXPECT_EQ(captured.width, 1920u) << monitor.name;
        EXPECT_EQ(captured.height, 1080u) << monitor.name;
        EXPECT_TRUE(captured.rgba == crop(screen, area).rgba) << monitor.name;
    }
}

TEST_F(TwoMonitorDesktop, EachMonitorShowsItsOwnWindowsAtTheirPlace) {
    painter.add_window(100, 200, 300, 150, left_colour);
    painter.add_window(1920 + 500, 600, 200, 100, right_colour);
    // Columns 1820 to 2019 put 100 on each monitor: 1820 to 1919 on the left one, and 0 to 99 in
    // the right one's own coordinates.
    painter.add_window(1820, 40, 200, 50, straddling_colour);

    // Each window's corners and the pixels just past them, in the monitor's own coordinates; the
    // straddling window shows on both.
    const MonitorInfo left = decoded_capture(source, monitors[0]);
    expect_monitor_pixels(left, {
                                    {0, 0, root_colour},
                                    {100, 200, left_colour},
                                    {399, 349, left_colour},
                                    {400, 349, root_colour},
                                    {99, 200, root_colour},
                                    {1820, 40, straddling_colour},
                                    {1919, 89, straddling_colour},
                                    {1919, 1079, root_colour},
                                });
    const MonitorInfo right = decoded_capture(source, monitors[1]);
    // The last probe is the place of the left window's corner. Root colour there shows that the
    // right capture starts at its own origin and not at the screen's.
    expect_monitor_pixels(right, {
                                     {500, 600, right_colour},
                                     {699, 699, right_colour},
                                     {700, 699, root_colour},
                                     {0, 40, straddling_colour},
                                     {99, 89, straddling_colour},
                                     {100, 89, root_colour},
                                     {100, 200, root_colour},
                                 });
}

TEST_F(TwoMonitorDesktop, AKeptSegmentSeesTheScreenAsItIsNow) {
    const Window window = painter.add_window(10, 10, 50, 50, left_colour);
    EXPECT_EQ(rgb_at(decoded_capture(source, monitors[0]), 20, 20), left_colour);
    painter.move_window(window, 1000, 500);
    // Both captures come from the same source, so pixels left over from the first would still show
    // the window at 20,20. After the move it covers 1000 to 1049 by 500 to 549, and the server has
    // filled its old place with the root background.
    const MonitorInfo again = decoded_capture(source, monitors[0]);
    EXPECT_EQ(rgb_at(again, 20, 20), root_colour);
    EXPECT_EQ(rgb_at(again, 1020, 520), left_colour);
}

TEST_F(TwoMonitorDesktop, AMonitorOffTheScreenIsAnErrorAndLeavesTheSourceWorking) {
    // Columns 3000 to 4919 run past the screen's width of 3840, and X answers a request for such
    // an area with BadMatch. Xlib's default error handler would end the process, so getting a
    // result at all shows that the source handles the error itself.
    const ScreenMonitor off_screen{.name = "GONE", .rect = {3000, 0, 1920, 1080}};
    const auto failed = source.capture(off_screen);
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.error().find("BadMatch"), std::string::npos) << failed.error();
    // A good capture afterwards shows that the failure did not leave the source's connection
    // unusable.
    EXPECT_EQ(decoded_capture(source, monitors[1]).width, 1920u);
}

TEST(ServerWithoutSharedMemoryOrMonitorList, CapturesTheWholeScreenThroughGetImage) {
    // Without RANDR the source has to answer with one primary monitor that covers the screen, and
    // without MIT-SHM the pixels cannot come through shared memory. The server is declared first
    // so that it is destroyed last: the painter and the source still talk to it while they close.
    testing::PrivateXServer server("640x480x24", {"-extension", "MIT-SHM", "-extension", "RANDR"});
    ASSERT_TRUE(server.running()) << "could not start Xvfb";
    testing::XPainter painter(server.display_name());
    ASSERT_TRUE(painter.connected());
    painter.paint_root(root_colour);
    // Only columns 600 to 639 and rows 400 to 479 of this window are on the screen, so the probes
    // below hit its visible bottom-right corner and the root pixel diagonally outside its top-left
    // one.
    painter.add_window(600, 400, 100, 100, right_colour);

    x11::X11ScreenSource source(server.display_name());
    const auto monitors = source.monitors();
    ASSERT_TRUE(monitors.ok()) << monitors.error();
    ASSERT_EQ(monitors->size(), 1u);
    EXPECT_EQ(monitors->front().rect, (ScreenRect{0, 0, 640, 480}));
    EXPECT_TRUE(monitors->front().primary);

    const MonitorInfo image = decoded_capture(source, monitors->front());
    ASSERT_EQ(image.width, 640u);
    ASSERT_EQ(image.height, 480u);
    EXPECT_EQ(rgb_at(image, 599, 399), root_colour);
    EXPECT_EQ(rgb_at(image, 639, 479), right_colour);
}

TEST(UnreachableDisplay, IsAnErrorNamingTheDisplay) {
    // Constructing the source on a display that cannot be opened reports nothing; the failure
    // arrives as the error of monitors().
    x11::X11ScreenSource source(":999");
    const auto monitors = source.monitors();
    ASSERT_FALSE(monitors.ok());
    EXPECT_EQ(monitors.error(), "cannot open X display \":999\"");
}

}  // namespace
}  // namespace talvero::capture
