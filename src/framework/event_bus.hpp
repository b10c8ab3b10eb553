#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "common/json.hpp"

namespace talvero::framework {

using ListenerId = std::uint64_t;
using EventListener = std::function<void(const Json& payload)>;

// The application-level listeners. A listener runs on the thread that emits, in registration order, and
// may listen or unlisten from inside its call.
class EventBus {
public:
    ListenerId listen(std::string event, EventListener listener);
    void unlisten(ListenerId id);
    void notify(std::string_view event, const Json& payload) const;

private:
    struct Entry {
        std::string event;
        std::shared_ptr<const EventListener> listener;
    };

    mutable std::mutex mutex_;
    ListenerId next_id_ = 1;
    std::map<ListenerId, Entry> listeners_;
};

}  // namespace talvero::framework
