#include "framework/page_ends.hpp"

namespace talvero::framework {

void PageEnds::on_end(PageEndHandler handler) {
    const std::scoped_lock lock(mutex_);
    handlers_.push_back(std::move(handler));
}

void PageEnds::end(const std::string& window) const {
    std::vector<PageEndHandler> handlers;
    {
        // A copy: a handler may register another one.
        const std::scoped_lock lock(mutex_);
        handlers = handlers_;
    }
    for (const auto& handler : handlers) handler(window);
}

}  // namespace talvero::framework
