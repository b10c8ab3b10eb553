#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace talvero::framework {

// Runs on the main thread with the label of a window whose page has ended.
using PageEndHandler = std::function<void(const std::string& window)>;

// The parts that hold something for a window's page (requests, a recording) and let it go when that page
// ends: replaced by another page (a reload, a navigation) or its window closed. Windows come back under the
// same labels, so what a page left behind would otherwise still count against the page after it. A command
// may register something for its page after that page's end has run these handlers: the part checks
// AppHandle::check_page_current right after registering, and lets go itself of what came too late.
class PageEnds {
public:
    // Handlers stay for the application's life.
    void on_end(PageEndHandler handler);
    // Runs every handler, in registration order.
    void end(const std::string& window) const;

private:
    mutable std::mutex mutex_;
    std::vector<PageEndHandler> handlers_;
};

}  // namespace talvero::framework
