#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/result.hpp"
#include "framework/page_serials.hpp"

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
    Result<void> listen(const PageRef& page, std::string event);
    // Drops one listener of the page; nothing when there is none.
    void unlisten(const PageRef& page, const std::string& event);
    // Drops every listener of the window's pages.
    void forget(const std::string& window);
    // Those of `windows` whose page listens for `event`, in their order.
    std::vector<std::string> listening(const std::vector<std::string>& windows, std::string_view event) const;

private:
    mutable std::mutex mutex_;
    // By window, page serial and event: a page that ended while its listener was being registered lets go
    // of that one only, never of the same event listened for by the page after it.
    using Key = std::tuple<std::string, std::uint64_t, std::string>;
    std::map<Key, std::size_t> counts_;
};

}  // namespace talvero::framework
