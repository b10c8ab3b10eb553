#include "framework/page_listeners.hpp"

#include <algorithm>

namespace talvero::framework {

void PageListeners::listen(std::string window, std::string event) {
    const std::scoped_lock lock(mutex_);
    ++counts_[{std::move(window), std::move(event)}];
}

void PageListeners::unlisten(const std::string& window, const std::string& event) {
    const std::scoped_lock lock(mutex_);
    const auto found = counts_.find(std::pair{window, event});
    if (found != counts_.end() && --found->second == 0) counts_.erase(found);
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
