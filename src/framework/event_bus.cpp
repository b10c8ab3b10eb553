/*
 * Keeps the host's listeners in a map under one mutex and hands an event to those registered for
 * its exact name.
 */
#include "framework/event_bus.hpp"

#include <vector>

namespace talvero::framework {

ListenerId EventBus::listen(std::string event, EventListener listener) {
    std::lock_guard lock(mutex_);
    // Ids only grow, so the map's order by id is the registration order.
    ListenerId id = next_id_++;
    listeners_.emplace(id,
                       Entry{std::move(event), std::make_shared<const EventListener>(std::move(listener))});
    return id;
}

void EventBus::unlisten(ListenerId id) {
    std::lock_guard lock(mutex_);
    // An unknown id is ignored; a listener that a running notify() has copied still gets that
    // call.
    listeners_.erase(id);
}

void EventBus::notify(std::string_view event, const Json& payload) const {
    // Called without the lock, so that a listener may listen, unlisten or emit.
    std::vector<std::shared_ptr<const EventListener>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, entry] : listeners_) {
            if (entry.event == event) matching.push_back(entry.listener);
        }
    }
    for (const auto& listener : matching) (*listener)(payload);
}

}  // namespace talvero::framework
