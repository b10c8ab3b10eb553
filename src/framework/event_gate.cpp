/*
 * Runs emissions and closing under one mutex, so close() waits for an emission that another thread
 * has begun.
 */
#include "framework/event_gate.hpp"

namespace talvero::framework {

void EventGate::emit_if_open(const std::function<void()>& emit) {
    const std::scoped_lock lock(emission_);
    if (is_open()) emit();
}

void EventGate::close() {
    const std::scoped_lock lock(emission_);
    open_.store(false, std::memory_order_release);
}

}  // namespace talvero::framework
