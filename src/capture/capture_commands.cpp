/*
 * Captures screens either for an interactive selection or directly. start_screen_capture captures
 * every monitor, stores the images in the shared CaptureState and opens one selection window per
 * monitor; capture_selected_area later takes one stored image, crops it, and both emits and
 * returns the PNG as Base64. capture_to_base64 needs no selection and captures the one monitor
 * chosen from a reference area. A monitor's place in the screen source's list identifies its
 * image, its window label and the selection. overlay_active is raised when an interactive capture
 * starts and lowered when that fails, on a selection and on closing.
 */
#include "capture/capture_commands.hpp"

#include <limits>
#include <optional>
#include <vector>

#include "capture/capture_state.hpp"
#include "capture/crop.hpp"
#include "capture/monitor_choice.hpp"
#include "capture/overlay_hidden.hpp"
#include "capture/png_encoder.hpp"
#include "capture/screen_source.hpp"
#include "common/base64.hpp"
#include "common/log.hpp"
#include "framework/runtime.hpp"

namespace talvero::capture {

namespace {

// Shared by overlay_label and selection_windows: a selection window whose label lacked it would
// not be found for destruction.
constexpr std::string_view overlay_prefix = "capture-overlay-";
// Waited once per new window and once before the final focus, so three monitors add 400 ms.
constexpr std::uint64_t window_settle_ms = 100;

std::string overlay_label(std::size_t monitor_index) {
    return std::string(overlay_prefix) + std::to_string(monitor_index);
}

std::vector<framework::Window> selection_windows(const framework::AppHandle& app) {
    std::vector<framework::Window> found;
    for (framework::Window& window : app.windows()) {
        if (window.label().starts_with(overlay_prefix)) {
            found.push_back(std::move(window));
        }
    }
    return found;
}

void destroy_selection_windows(const framework::AppHandle& app) {
    for (const framework::Window& window : selection_windows(app)) {
        (void)window.destroy();
    }
}

Result<std::string> png_base64(const MonitorInfo& image) {
    auto png = encode_png(image);
    if (!png) {
        return error("Failed to encode to PNG: " + png.error());
    }
    return base64_encode(*png);
}

// The selection window covers its monitor in logical pixels. Layout and capture lists are paired by index;
// a monitor the layout lacks keeps the screen source's own rectangle.
framework::WindowConfig selection_window(std::size_t index, const ScreenMonitor& monitor,
                                         const std::vector<framework::Monitor>& layout) {
    framework::WindowConfig config;
    config.label = overlay_label(index);
    config.url = "index.html";
    config.title = "Screen Capture";
    // The layout is in physical pixels, so a monitor 3840 pixels wide at scale 2 gets a window
    // 1920 wide. The position is divided by the same factor.
    if (index < layout.size()) {
        const framework::Monitor& paired = layout[index];
        config.x = paired.position.x / paired.scale_factor;
        config.y = paired.position.y / paired.scale_factor;
        config.width = paired.size.width / paired.scale_factor;
        config.height = paired.size.height / paired.scale_factor;
    } else {
        config.x = monitor.rect.x;
        config.y = monitor.rect.y;
        config.width = monitor.rect.width;
        config.height = monitor.rect.height;
    }
    config.resizable = false;
    config.minimizable = false;
    config.maximizable = false;
    config.closable = false;
    config.visible = false;
    config.transparent = true;
    config.decorations = false;
    config.always_on_top = true;
    config.focus = true;
    return config;
}

Result<std::vector<ScreenMonitor>> listed_monitors(ScreenSource& source) {
    auto monitors = source.monitors();
    if (!monitors) {
        return error("Failed to get monitors: " + monitors.error());
    }
    // An empty list becomes an error, so callers can rely on at least one monitor.
    if (monitors->empty()) {
        return error("No monitors found");
    }
    return monitors;
}

Result<CapturedImages> capture_all(const framework::AppHandle& app, ScreenSource& source,
                                   const std::vector<ScreenMonitor>& monitors) {
    // Lives until the function returns, so one guard spans all the captures, early failures
    // included.
    OverlayHidden overlay_hidden(app);
    CapturedImages images;
    for (std::size_t index = 0; index < monitors.size(); ++index) {
        auto image = source.capture(monitors[index]);
        if (!image) {
            return error("Failed to capture monitor " + std::to_string(index) + ": " + image.error());
        }
        // The list index is the key that capture_selected_area receives as monitor_index.
        images.emplace(static_cast<std::uint32_t>(index), std::move(*image));
    }
    return images;
}

// The calling window's outer rectangle, else its monitor's, else the primary monitor's.
std::optional<ScreenRect> reference_rect(const framework::AppHandle& app, std::string_view calling_window) {
    const auto monitor_rect = [](const framework::Monitor& monitor) {
        return ScreenRect{monitor.position.x, monitor.position.y, monitor.size.width, monitor.size.height};
    };
    if (const auto window = app.window(calling_window)) {
        const auto position = window->outer_position();
        const auto size = window->outer_size();
        // A rectangle needs both parts; if either query fails, the window's monitor stands in.
        if (position.ok() && size.ok()) {
            return ScreenRect{position->x, position->y, size->width, size->height};
        }
        if (const auto current = window->current_monitor(); current.ok() && current->has_value()) {
            return monitor_rect(**current);
        }
    }
    if (const auto primary = app.primary_monitor(); primary.ok() && primary->has_value()) {
        return monitor_rect(**primary);
    }
    return std::nullopt;
}

Result<std::string> capture_monitor_of(const framework::AppHandle& app, const ReferenceArea& area) {
    ScreenSource& source = app.state<ScreenSource>();
    auto monitors = listed_monitors(source);
    if (!monitors) {
        return error(monitors.error());
    }
    // Same order as monitors, so the index chosen from the rectangles also picks the monitor to
    // capture.
    std::vector<ScreenRect> rects;
    for (const ScreenMonitor& monitor : *monitors) {
        rects.push_back(monitor.rect);
    }
    const auto target = choose_monitor(area, rects);
    if (!target) {
        return error("Failed to determine target monitor");
    }
    // The lambda's scope ends the guard right after the capture, so it is not held through the PNG
    // encoding.
    auto image = [&] {
        OverlayHidden overlay_hidden(app);
        return source.capture((*monitors)[*target]);
    }();
    if (!image) {
        return error("Failed to capture image: " + image.error());
    }
    return png_base64(*image);
}

}  // namespace

Result<Json> start_screen_capture(const framework::AppHandle& app, const framework::TaskScope& task) {
    CaptureState& state = app.state<CaptureState>();
    ScreenSource& source = app.state<ScreenSource>();

    auto monitors = listed_monitors(source);
    if (!monitors) {
        return error(monitors.error());
    }
    auto layout = app.monitors();
    if (!layout) {
        return error("Failed to get monitor layout: " + layout.error());
    }
    // A mismatch does not stop the capture: with three captured monitors and two in the layout,
    // windows 0 and 1 use the layout and window 2 its own rectangle.
    if (layout->size() != monitors->size()) {
        log_line("Monitor count mismatch between capture (" + std::to_string(monitors->size()) +
                 ") and layout (" + std::to_string(layout->size()) + "); falling back to capture dimensions");
    }

    // Read before anything is closed, since close_overlay_window destroys these windows and the
    // answer decides on the repaint wait below.
    const bool selection_open = !selection_windows(app).empty();
    if (state.overlay_active->load()) {
        close_overlay_window(app);
    }
    // Must follow the close above, which lowers the flag.
    state.overlay_active->store(true);

    // Selection windows left open (after a failed selection) would dim the new images: they go first.
    destroy_selection_windows(app);
    // Destroyed windows may stay visible until the screen is repainted and would show up in the
    // new images; with none open there is nothing to wait for.
    if (selection_open) {
        task.sleep_ms(repaint_wait_ms);
    }
    auto images = capture_all(app, source, *monitors);
    if (!images) {
        state.overlay_active->store(false);
        return error(images.error());
    }
    *state.captured_images->lock().guard() = std::move(*images);

    // The images are stored before the first window exists, so a selection made in an early window
    // finds its image.
    for (std::size_t index = 0; index < monitors->size(); ++index) {
        auto window = app.create_window(selection_window(index, (*monitors)[index], *layout));
        if (!window) {
            state.overlay_active->store(false);
            return error("Failed to create overlay window " + std::to_string(index) + ": " + window.error());
        }
        task.sleep_ms(window_settle_ms);
        (void)window->show();
        (void)window->set_always_on_top(true);
        if ((*monitors)[index].primary) {
            (void)window->set_focus();
            (void)window->request_user_attention();
        }
    }

    task.sleep_ms(window_settle_ms);
    // Windows created after the primary one may have taken the focus, so it is asked for again at
    // the end; the first primary monitor in the list wins.
    for (std::size_t index = 0; index < monitors->size(); ++index) {
        if ((*monitors)[index].primary) {
            if (const auto window = app.window(overlay_label(index))) {
                (void)window->set_focus();
            }
            break;
        }
    }
    return Json(nullptr);
}

Result<std::string> capture_selected_area(const framework::AppHandle& app, const SelectionCoords& coords,
                                          std::uint64_t monitor_index) {
    CaptureState& state = app.state<CaptureState>();
    std::string encoded;
    {
        // Held through the crop and both encodings, so a concurrent close or new capture waits for them.
        auto images = state.captured_images->lock().guard();
        // An index beyond the keys' range names no monitor; it must not wrap onto a small one.
        auto entry = monitor_index <= std::numeric_limits<CapturedImages::key_type>::max()
                         ? images->extract(static_cast<CapturedImages::key_type>(monitor_index))
                         : CapturedImages::node_type();
        // Lowered before the checks, so the flag is down on the error paths as well.
        state.overlay_active->store(false);
        // Empty for an index out of range, one that was not captured, and one whose image was
        // already taken out.
        if (entry.empty()) {
            return error("No captured image found for monitor " + std::to_string(monitor_index));
        }
        if (coords.width == 0 || coords.height == 0) {
            return error("Invalid selection dimensions");
        }
        auto text = png_base64(crop(entry.mapped(), coords));
        if (!text) {
            return error(text.error());
        }
        encoded = std::move(*text);
        // The chosen image left the map with extract; this drops the images of the other monitors.
        images->clear();
    }

    // The lock on the images ended with the block above, so destroying windows and emitting the
    // event happen without it.
    destroy_selection_windows(app);
    if (auto emitted = app.emit("captured-selection", encoded); !emitted) {
        return error("Failed to emit captured-selection event: " + emitted.error());
    }
    return encoded;
}

Result<std::string> capture_to_base64(const framework::AppHandle& app, const framework::TaskScope& task,
                                      std::string_view calling_window) {
    // Worked out before the blocking task starts; the task gets the area by value and does not
    // need the calling window.
    const ReferenceArea area = reference_area(reference_rect(app, calling_window));
    auto outcome =
        task.join(app.runtime().spawn_blocking([app, area] { return capture_monitor_of(app, area); }));
    if (!outcome) {
        return error("Task panicked: " + outcome.error());
    }
    return std::move(*outcome);
}

Json close_overlay_window(const framework::AppHandle& app) {
    CaptureState& state = app.state<CaptureState>();
    destroy_selection_windows(app);
    state.captured_images->lock().guard()->clear();
    state.overlay_active->store(false);
    // The event goes out only while the window labelled overlay_window_label exists.
    // start_screen_capture also comes through here, so a restart during an active capture emits it
    // too.
    if (app.window(overlay_window_label)) {
        (void)app.emit("capture-closed", nullptr);
    }
    return nullptr;
}

}  // namespace talvero::capture
