#pragma once

#include <string>
#include <vector>

#include "capture/monitor_info.hpp"
#include "capture/screen_rect.hpp"
#include "common/result.hpp"

namespace talvero::capture {

struct ScreenMonitor {
    std::string name;
    ScreenRect rect;
    double scale_factor = 1.0;
    bool primary = false;
};

// Where screenshots come from: the monitors of the desktop and their pixels. Callable from any thread.
class ScreenSource {
public:
    virtual ~ScreenSource() = default;

    // In the desktop's order, which is what monitor indexes count.
    virtual Result<std::vector<ScreenMonitor>> monitors() = 0;
    virtual Result<MonitorInfo> capture(const ScreenMonitor& monitor) = 0;
};

}  // namespace talvero::capture
