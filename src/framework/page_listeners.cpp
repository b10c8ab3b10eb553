#include "framework/page_listeners.hpp"

#include <algorithm>
#include <iterator>
#include <string>

namespace talvero::framework {

Result<void> PageListeners::listen(std::string window, std::string event) {
    if (event.size() > kMaxEventNameLength) {
        return error("Event name too long (at most " + std::to_string(kMaxEventNameLength) + " bytes)");
    }
    const std::scoped_lock lock(mutex_);
    std::pair key{std::move(window), std::move(event)};
    if (const auto found = counts_.find(key); found != counts_.end()) {
        ++found->second;
        return {};
    }
    const auto first = counts_.lower_bound(std::pair{key.first, std::string()});
    const auto events = static_cast<std::size_t>(std::distance(
        first, std::find_if(first, counts_.end(),
                            [&](const auto& entry) { return entry.first.first != key.first; })));
    if (events >= kMaxEventsPerWindow) {
        return error("Too many events listened for in this window (at most " +
                     std::to_string(kMaxEventsPerWindow) + ")");
    }
    counts_.emplace(std::move(key), 1);
    return {};
}

void PageListeners::unlisten(const std::string& window, const std::string& event) {
    const std::scoped_lock lock(mutex_);
    const auto found = counts_.find(std::pair{window, event});
    if (found != counts_.end() && --found->second == 0) counts_.erase(found);
}

void PageListeners::forget(const std::string& window) {
    const std::scoped_lock lock(mutex_);
    std::erase_if(counts_, [&](const auto& entry) { return entry.first.first == window; });
}

std::vector<std::string> PageListeners::listening(const std::vector<std::string>& windows,
                                                  std::string_view event) const {
    const std::scoped_lock lock(mutex_);
    std::vector<std::string> found;
    std::ranges::copy_if(windows, std::back_inserter(found), [&](const std::string& window) {
        return counts_.contains(std::pair{window, std::string(event)});
    });
    return found;
}

}  // namespace talvero::framework
