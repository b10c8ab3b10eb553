#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace talvero::framework {

// Bytes the host sent to pages in an event and keeps for a short while, so that a page sending them on
// through the host (a recording to a speech service, say) can name them instead of copying them back. Each
// entry has an unguessable reference and the windows it was sent to; it goes once taken, and the oldest go
// when more than `capacity` entries or `max_bytes` in all are held. A page whose reference is gone sends the
// bytes themselves.
class HeldBytes {
public:
    using Bytes = std::shared_ptr<const std::string>;

    // A few utterances of speech; a long recording is not held at all.
    explicit HeldBytes(std::size_t capacity = 4, std::size_t max_bytes = 16 << 20)
        : capacity_(capacity), max_bytes_(max_bytes) {}

    // Whether bytes of this size can be held.
    bool fits(std::size_t size) const { return size <= max_bytes_; }

    // Keeps `bytes` under `reference` for the pages of `windows`, unless they do not fit.
    void hold(std::string reference, Bytes bytes, std::vector<std::string> windows);
    // The bytes held under `reference` for `window`, which are then dropped; null when there are none (never
    // held, taken already, dropped for newer ones, or held for other windows).
    Bytes take(std::string_view reference, std::string_view window);
    // Stops holding anything for `window` (its page ended); bytes held for no other window go.
    void release(std::string_view window);

private:
    struct Entry {
        std::string reference;
        Bytes bytes;
        std::vector<std::string> windows;
    };

    std::size_t capacity_;
    std::size_t max_bytes_;
    std::size_t held_size_ = 0;
    std::mutex mutex_;
    std::deque<Entry> entries_;
};

}  // namespace talvero::framework
