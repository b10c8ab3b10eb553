#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace talvero::framework {

// One page of a window. Windows keep their labels across reloads, so the pages that follow each other in a
// window are told apart by a serial: 0 for the window's first page, one more after each page end.
struct PageRef {
    std::string window;
    std::uint64_t serial = 0;
};

// The serial of each window's current page. A command runs after it was sent, and a page may have ended
// meanwhile: what it holds for its page is registered under the page it came from, then checked against
// this, so that nothing outlives its page whichever comes first.
class PageSerials {
public:
    PageRef current(std::string window) const;
    bool is_current(const PageRef& page) const;
    // The window's page has ended; its next one gets the next serial.
    void advance(const std::string& window);

private:
    // With the mutex held.
    std::uint64_t serial_of(std::string_view window) const;

    mutable std::mutex mutex_;
    std::map<std::string, std::uint64_t, std::less<>> serials_;
};

}  // namespace talvero::framework
