#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

#include "capture/monitor_info.hpp"
#include "common/guarded.hpp"

namespace talvero::capture {

// Monitor index (its position in the screen source's list when captured) to its image.
using CapturedImages = std::map<std::uint32_t, MonitorInfo>;

// The managed state of screen capture. Both members are shared so a task can hold them; a fresh record
// has no images and no selection open.
struct CaptureState {
    // Uncompressed, and only while a selection is open.
    std::shared_ptr<Guarded<CapturedImages>> captured_images = std::make_shared<Guarded<CapturedImages>>();
    // Whether the selection windows of a capture are meant to be open; it only decides whether a new capture
    // closes a previous selection first.
    std::shared_ptr<std::atomic<bool>> overlay_active = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace talvero::capture
