// A full screenshot (capture_to_base64 without its window work) of a 1920x1080 and a 3840x2160 monitor, and
// each of its steps: grab, conversion to RGBA, PNG, Base64. Runs on an Xvfb of its own showing a desktop-like
// picture: text windows over a gradient and a photo-like area, which compress like real screens.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

#include "capture/png_encoder.hpp"
#include "capture/private_x_server.hpp"
#include "capture/x11/shm_image.hpp"
#include "capture/x11/x11_screen_source.hpp"
#include "capture/x_painter.hpp"
#include "common/base64.hpp"

namespace talvero::capture {
namespace {

// Overwrites red, green and blue and leaves the alpha byte alone, so a pixel stays as opaque as
// desktop_like_image made it with 0xff. Nothing is clipped: the rectangle must lie inside the
// image.
void fill(MonitorInfo& image, int left, int top, int width, int height, std::array<std::uint8_t, 3> rgb) {
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            std::uint8_t* pixel = image.rgba.data() + y * image.row_bytes() + x * 4;
            pixel[0] = rgb[0];
            pixel[1] = rgb[1];
            pixel[2] = rgb[2];
        }
    }
}

// Lines of "words" drawn from a fixed set of 7x13 glyphs, so repeats occur as in real text.
void draw_text(MonitorInfo& image, int left, int top, int width, int height, std::mt19937& random) {
    // Rows 2 to 10 of a glyph get random bits and the mask 0x3e keeps columns 1 to 5, so the blank
    // border separates neighbouring glyphs as in a real font.
    std::array<std::array<std::uint8_t, 13>, 48> glyphs{};
    for (auto& glyph : glyphs) {
        for (std::size_t row = 2; row < 11; ++row) {
            glyph[row] = static_cast<std::uint8_t>(random() & 0x3e);
        }
    }
    // Lines are 17 pixels apart for glyphs 13 high, which leaves 4 blank rows between them. The
    // condition keeps a glyph's last row inside the box.
    for (int line = top + 8; line + 13 < top + height; line += 17) {
        int x = left + 10;
        // Each line stops short by a random amount below a third of the width, for a ragged right
        // edge. For the 864 pixel wide window of the 1080p picture, end lies between left + 567
        // and left + 854. The width must be at least 3, or the remainder would divide by zero.
        const int end = left + width - 10 - static_cast<int>(random() % (width / 3));
        while (x + 7 < end) {
            if (random() % 7 == 0) {
                x += 7;
                continue;
            }
            const auto& glyph = glyphs[random() % glyphs.size()];
            for (int row = 0; row < 13; ++row) {
                for (int column = 0; column < 7; ++column) {
                    if (glyph[row] & (1u << column)) {
                        std::uint8_t* pixel =
                            image.rgba.data() + (line + row) * image.row_bytes() + (x + column) * 4;
                        pixel[0] = pixel[1] = pixel[2] = 0x20;
                    }
                }
            }
            x += 7;
        }
    }
}

MonitorInfo desktop_like_image(std::uint32_t width, std::uint32_t height) {
    MonitorInfo image;
    image.width = width;
    image.height = height;
    image.rgba.assign(image.row_bytes() * height, 0xff);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Runs from 40 at the top to just under 120 at the bottom: for a height of 1080, row 540
        // gives 80 and row 1079 gives 119. It becomes the blue channel, and half of it the green.
        const auto shade = static_cast<std::uint8_t>(40 + 80 * y / height);
        fill(image, 0, static_cast<int>(y), static_cast<int>(width), 1,
             {20, static_cast<std::uint8_t>(shade / 2), shade});
    }
    // A fixed seed gives the same glyphs and line lengths on every run, so timings are taken on
    // the same text. Both draw_text calls advance this one generator, so the two windows differ.
    std::mt19937 random(7);
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    // Positions and sizes are fractions of the picture, so both resolutions show the same layout.
    // At 1920x1080 this window is 864x972 at (48, 36). Later fills paint over earlier ones, so
    // background, window and text must keep this order.
    fill(image, w / 40, h / 30, w * 45 / 100, h * 9 / 10, {255, 255, 255});
    draw_text(image, w / 40, h / 30 + 40, w * 45 / 100, h * 9 / 10 - 40, random);
    fill(image, w / 2, h / 6, w * 40 / 100, h / 2, {240, 240, 240});
    fill(image, w / 2 + 20, h / 6 + 20, w / 8, 50, {34, 102, 204});
    draw_text(image, w / 2, h / 6 + 90, w * 40 / 100, h / 2 - 90, random);
    // A photo: smooth shapes with a little sensor noise.
    std::normal_distribution<double> noise(0.0, 3.0);
    for (int y = h * 7 / 10; y < h * 97 / 100; ++y) {
        for (int x = w * 55 / 100; x < w * 95 / 100; ++x) {
            std::uint8_t* pixel = image.rgba.data() + y * image.row_bytes() + x * 4;
            // Lies between 68 and 188 before noise. The clamps below guard the casts, because
            // converting a double outside 0 to 255 to a byte is undefined.
            const double base = 128 + 60 * std::sin(x / 37.0) * std::cos(y / 23.0);
            pixel[0] = static_cast<std::uint8_t>(std::clamp(base + noise(random), 0.0, 255.0));
            pixel[1] = static_cast<std::uint8_t>(std::clamp(base * 0.8 + 30 + noise(random), 0.0, 255.0));
            pixel[2] = static_cast<std::uint8_t>(std::clamp(200 - base * 0.5 + noise(random), 0.0, 255.0));
        }
    }
    return image;
}

// The 4K monitor on the left, the 1080p one on its right.
MonitorInfo desktop_with_two_monitors() {
    MonitorInfo screen;
    screen.width = 3840 + 1920;
    screen.height = 2160;
    // The canvas is as high as the taller monitor, so the area below the 1080p picture keeps these
    // zeros.
    screen.rgba.assign(screen.row_bytes() * screen.height, 0);
    const MonitorInfo uhd = desktop_like_image(3840, 2160);
    const MonitorInfo hd = desktop_like_image(1920, 1080);
    for (std::uint32_t y = 0; y < 2160; ++y) {
        std::copy_n(uhd.rgba.data() + y * uhd.row_bytes(), uhd.row_bytes(),
                    screen.rgba.data() + y * screen.row_bytes());
        if (y < 1080) {
            // One UHD row of bytes is the offset of x = 3840, where monitor_of_height places the
            // HD monitor. The two must agree, or the HD captures would straddle both pictures.
            std::copy_n(hd.rgba.data() + y * hd.row_bytes(), hd.row_bytes(),
                        screen.rgba.data() + y * screen.row_bytes() + uhd.row_bytes());
        }
    }
    return screen;
}

// The member order matters: painter and source take the display name from the server, so it is
// built first. Destruction runs in reverse, so both are gone before the server is.
struct BenchDesktop {
    testing::PrivateXServer server{"5760x2160x24", {}};
    testing::XPainter painter{server.display_name()};
    x11::X11ScreenSource source{server.display_name()};
};

// Points at main's local desktop and is null until the picture has been painted. The benchmarks
// read it without a check, so they must run after main sets it.
BenchDesktop* screen = nullptr;

ScreenMonitor monitor_of_height(std::int64_t height) {
    return height == 1080 ? ScreenMonitor{.name = "HD", .rect = {3840, 0, 1920, 1080}}
                          : ScreenMonitor{.name = "UHD", .rect = {0, 0, 3840, 2160}};
}

// Ends the whole program when a grab fails, so callers get an image without checking. The image is
// moved out of the result, sparing a copy of up to 3840 x 2160 x 4 bytes, about 32 MB, in the
// timed loops.
MonitorInfo captured(const ScreenMonitor& monitor) {
    auto image = screen->source.capture(monitor);
    if (!image) {
        std::fprintf(stderr, "capture failed: %s\n", image.error().c_str());
        std::abort();
    }
    return std::move(*image);
}

void bm_capture_to_base64(benchmark::State& state) {
    const ScreenMonitor monitor = monitor_of_height(state.range(0));
    for (auto _ : state) {
        auto png = encode_png(captured(monitor));
        benchmark::DoNotOptimize(base64_encode(*png));
    }
}

// Uses its own connection and one shared memory image made before the loop, so the time covers the
// grab without the setup or the conversion to RGBA.
void bm_grab(benchmark::State& state) {
    const ScreenMonitor monitor = monitor_of_height(state.range(0));
    Display* display = XOpenDisplay(screen->server.display_name().c_str());
    const int number = DefaultScreen(display);
    auto shm = x11::ShmImage::create(display, DefaultVisual(display, number), DefaultDepth(display, number),
                                     monitor.rect.width, monitor.rect.height);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            (*shm)->grab(DefaultRootWindow(display), monitor.rect.x, monitor.rect.y).ok());
    }
    // The image was created on this connection, so it is released while the connection is still
    // open. Left to its destructor, it would go after XCloseDisplay.
    shm->reset();
    XCloseDisplay(display);
}

// Goes through the same source as the full benchmark. Set against bm_grab, the extra time is what
// capture adds to the bare grab.
void bm_grab_and_convert(benchmark::State& state) {
    const ScreenMonitor monitor = monitor_of_height(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(captured(monitor));
    }
}

// Encodes one image captured before the loop, so the grab stays out of the time. The png_kib
// counter shows how well the picture compresses, which the encoding time should be read with.
void bm_png(benchmark::State& state) {
    const MonitorInfo image = captured(monitor_of_height(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto png = encode_png(image);
        bytes = png->size();
        benchmark::DoNotOptimize(png);
    }
    state.counters["png_kib"] = static_cast<double>(bytes) / 1024;
}

void bm_base64(benchmark::State& state) {
    const auto png = encode_png(captured(monitor_of_height(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(base64_encode(*png));
    }
}

// Real time is reported because part of a grab is done by the X server, another process whose work
// would not show in this one's CPU time.
void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("height")->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(bm_capture_to_base64)->Apply(sizes);
BENCHMARK(bm_grab)->Apply(sizes);
BENCHMARK(bm_grab_and_convert)->Apply(sizes);
BENCHMARK(bm_png)->Apply(sizes);
BENCHMARK(bm_base64)->Apply(sizes);

}  // namespace
}  // namespace talvero::capture

int main(int argc, char** argv) {
    using namespace talvero::capture;
    benchmark::Initialize(&argc, argv);
    BenchDesktop desktop;
    if (!desktop.server.running() || !desktop.painter.connected()) {
        std::fprintf(stderr, "capture_bench: could not start Xvfb\n");
        return 1;
    }
    // Painted once, before any benchmark, so all of them grab the same picture.
    desktop.painter.paint_root_image(desktop_with_two_monitors());
    screen = &desktop;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
