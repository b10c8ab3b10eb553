/*
 * Holds shared byte strings in a queue, oldest first, and gives each out at most once, to a window
 * it was held for. held_size_ is the sum of the entries' sizes, so whatever adds or removes an
 * entry must adjust it under the same lock.
 */
#include "framework/held_bytes.hpp"

#include <algorithm>

namespace talvero::framework {

void HeldBytes::hold(std::string reference, Bytes bytes, std::vector<std::string> windows) {
    // Oversized bytes are turned away first; otherwise the loop below would evict every entry, the
    // new one included.
    if (!fits(bytes->size())) return;
    std::lock_guard lock(mutex_);
    held_size_ += bytes->size();
    entries_.push_back({std::move(reference), std::move(bytes), std::move(windows)});
    // With a limit of 16 MiB, adding 8 to a held 10 makes 18, so the 10 goes and 8 remain.
    while (entries_.size() > capacity_ || held_size_ > max_bytes_) {
        held_size_ -= entries_.front().bytes->size();
        entries_.pop_front();
    }
}

HeldBytes::Bytes HeldBytes::take(std::string_view reference, std::string_view window) {
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return entry.reference == reference &&
               std::find(entry.windows.begin(), entry.windows.end(), window) != entry.windows.end();
    });
    if (found == entries_.end()) return nullptr;
    Bytes bytes = std::move(found->bytes);
    // The entry's own pointer is empty after the move, so the size is read through the local one.
    held_size_ -= bytes->size();
    entries_.erase(found);
    return bytes;
}

void HeldBytes::release(std::string_view window) {
    std::lock_guard lock(mutex_);
    for (Entry& entry : entries_) std::erase(entry.windows, window);
    std::erase_if(entries_, [&](const Entry& entry) {
        if (!entry.windows.empty()) return false;
        // erase_if tests each entry once, so each size is subtracted once.
        held_size_ -= entry.bytes->size();
        return true;
    });
}

}  // namespace talvero::framework
