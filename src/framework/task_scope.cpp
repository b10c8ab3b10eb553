/*
 * Waits that an abort can cut short: a stop request on the token wakes them, and checkpoint() then
 * turns it into a TaskAborted exception.
 */
#include "framework/task_scope.hpp"

#include <algorithm>
#include <mutex>

namespace talvero::framework {

void TaskScope::sleep_ms(std::uint64_t milliseconds) const {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // The predicate never holds, so a spurious wake-up resumes the wait and only the timeout or a
    // stop request ends it.
    wake.wait_for(lock, token_, bounded(milliseconds), [] { return false; });
    checkpoint();
}

void TaskScope::checkpoint() const {
    if (token_.stop_requested()) throw TaskAborted{};
}

std::chrono::milliseconds TaskScope::bounded(std::uint64_t milliseconds) {
    // Longer waits would overflow the clock arithmetic; nothing waits that long.
    constexpr std::uint64_t longest = std::chrono::milliseconds(std::chrono::hours(24 * 365 * 10)).count();
    return std::chrono::milliseconds(std::min(milliseconds, longest));
}

}  // namespace talvero::framework
