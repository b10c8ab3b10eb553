#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.hpp"

namespace talvero::framework {

// The host events each window's page has said it listens for, counted per listener. Events that carry bytes
// are large (a recording as Base64 text): they go only to the pages that listen for them, so that no other
// page has to read them in. What a page said goes with it (forget): the page that replaces it says its own.
//
// What a window can make the host hold is bounded: at most kMaxEventsPerWindow different events (each
// counted however often it is listened for), with names of at most kMaxEventNameLength bytes.
class PageListeners {
public:
    static constexpr std::size_t kMaxEventsPerWindow = 256;
    static constexpr std::size_t kMaxEventNameLength = 256;

    // Fails, holding nothing more, over either bound.
    Result<void> listen(std::string window, std::string event);
    // Drops one listener; nothing when there is none.
    void unlisten(const std::string& window, const std::string& event);
    // Drops every listener of the window's page.
    void forget(const std::string& window);
    // Those of `windows` whose page listens for `event`, in their order.
    std::vector<std::string> listening(const std::vector<std::string>& windows, std::string_view event) const;

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::size_t, std::less<>> counts_;
};

}  // namespace talvero::framework
