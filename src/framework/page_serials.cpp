/*
 * Numbers the pages of each window under a mutex; a window without an entry counts as being at
 * serial 0, so its first advance makes it 1.
 */
#include "framework/page_serials.hpp"

namespace talvero::framework {

std::uint64_t PageSerials::serial_of(std::string_view window) const {
    const auto found = serials_.find(window);
    return found == serials_.end() ? 0 : found->second;
}

PageRef PageSerials::current(std::string window) const {
    const std::scoped_lock lock(mutex_);
    // Read before the label is moved into the result, while it still holds its text.
    const std::uint64_t serial = serial_of(window);
    return {std::move(window), serial};
}

bool PageSerials::is_current(const PageRef& page) const {
    const std::scoped_lock lock(mutex_);
    return serial_of(page.window) == page.serial;
}

void PageSerials::advance(const std::string& window) {
    const std::scoped_lock lock(mutex_);
    ++serials_[window];
}

}  // namespace talvero::framework
