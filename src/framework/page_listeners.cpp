/*
 * Counts, in one ordered map, how many listeners a page of a window has for an event. The key
 * starts with the window's label, so a window's entries lie side by side and a scan from its
 * lowest key meets them all. Adding, dropping and looking up run under one mutex, so a lookup
 * never sees a half-made change.
 */
#include "framework/page_listeners.hpp"

#include <algorithm>
#include <iterator>
#include <string>

namespace talvero::framework {
namespace {

bool of_window(const std::tuple<std::string, std::uint64_t, std::string>& key, std::string_view window) {
    return std::get<0>(key) == window;
}

}  // namespace

Result<void> PageListeners::listen(const PageRef& page, std::string event) {
    if (event.size() > kMaxEventNameLength) {
        return error("Event name too long (at most " + std::to_string(kMaxEventNameLength) + " bytes)");
    }
    const std::scoped_lock lock(mutex_);
    Key key{page.window, page.serial, std::move(event)};
    // Another listener of an event the page already listens for only raises its count, so it
    // succeeds even when the window holds its full number of events.
    if (const auto found = counts_.find(key); found != counts_.end()) {
        ++found->second;
        return {};
    }
    // Serial 0 with an empty event sorts before every other key of the window. The count takes in
    // all serials, so entries left by an earlier page use up the bound until they are dropped.
    const auto first = counts_.lower_bound(Key{page.window, 0, std::string()});
    const auto events = static_cast<std::size_t>(std::distance(
        first, std::find_if(first, counts_.end(),
                            [&](const auto& entry) { return !of_window(entry.first, page.window); })));
    if (events >= kMaxEventsPerWindow) {
        return error("Too many events listened for in this window (at most " +
                     std::to_string(kMaxEventsPerWindow) + ")");
    }
    counts_.emplace(std::move(key), 1);
    return {};
}

void PageListeners::unlisten(const PageRef& page, const std::string& event) {
    const std::scoped_lock lock(mutex_);
    const auto found = counts_.find(Key{page.window, page.serial, event});
    // An entry at zero must go, since listening takes the mere presence of a key as a listener.
    if (found != counts_.end() && --found->second == 0) counts_.erase(found);
}

void PageListeners::forget(const std::string& window) {
    const std::scoped_lock lock(mutex_);
    std::erase_if(counts_, [&](const auto& entry) { return of_window(entry.first, window); });
}

std::vector<std::string> PageListeners::listening(const std::vector<std::string>& windows,
                                                  std::string_view event) const {
    const std::scoped_lock lock(mutex_);
    std::vector<std::string> found;
    std::ranges::copy_if(windows, std::back_inserter(found), [&](const std::string& window) {
        for (auto entry = counts_.lower_bound(Key{window, 0, std::string()});
             entry != counts_.end() && of_window(entry->first, window); ++entry) {
            if (std::get<2>(entry->first) == event) return true;
        }
        return false;
    });
    return found;
}

}  // namespace talvero::framework
