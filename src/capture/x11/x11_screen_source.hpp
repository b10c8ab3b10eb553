#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "capture/screen_source.hpp"

namespace talvero::capture::x11 {

class ShmImage;

// Monitors from XRandR (the toolkit sees a single monitor on some servers, such as Xvfb with monitors set by
// xrandr) and pixels from the root window through MIT-SHM, or plain GetImage where shared memory is refused.
// Opens its own connection at first use; one lock serialises it.
class X11ScreenSource final : public ScreenSource {
public:
    // `display_name` as XOpenDisplay takes it; empty means $DISPLAY.
    explicit X11ScreenSource(std::string display_name = {});
    ~X11ScreenSource() override;

    Result<std::vector<ScreenMonitor>> monitors() override;
    Result<MonitorInfo> capture(const ScreenMonitor& monitor) override;

private:
    struct Connection;

    Result<Connection*> connection();
    Result<ShmImage*> kept_segment(Connection& connection, const ScreenMonitor& monitor);
    Result<MonitorInfo> capture_with_shm(Connection& connection, ShmImage& segment,
                                         const ScreenMonitor& monitor);
    Result<MonitorInfo> capture_with_get_image(Connection& connection, const ScreenMonitor& monitor);

    std::string display_name_;
    std::mutex mutex_;
    std::unique_ptr<Connection> connection_;
};

}  // namespace talvero::capture::x11
