/*
 * Finds an entry by binary search over the sorted table, cuts its compressed bytes out of the blob
 * and expands them into a new vector. A lookup by key runs find and then plain_bytes, which hands
 * the view from stored_bytes to the decoder. Nothing is cached and the table is never written, so
 * calls share no mutable state.
 */
#include "framework/assets/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace talvero::framework {
namespace {

struct DecoderDeleter {
    void operator()(BrotliDecoderState* decoder) const { BrotliDecoderDestroyInstance(decoder); }
};

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::string_view stored) {
    const std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) return std::nullopt;
    std::vector<std::uint8_t> plain;
    plain.reserve(stored.size());
    auto next_in = reinterpret_cast<const std::uint8_t*>(stored.data());
    std::size_t available_in = stored.size();
    std::array<std::uint8_t, 4096> window;
    for (;;) {
        std::uint8_t* next_out = window.data();
        // Output room starts afresh each round, while next_in and available_in carry on where the
        // decoder stopped. 10000 plain bytes need at least three rounds of this 4096-byte window.
        std::size_t available_out = window.size();
        const auto result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                          &available_out, &next_out, nullptr);
        plain.insert(plain.end(), window.data(), next_out);
        if (result == BROTLI_DECODER_RESULT_SUCCESS) return plain;
        // The whole input was offered at once, so a request for more means a truncated stream,
        // which fails like a corrupt one.
        if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return std::nullopt;
    }
}

}  // namespace

std::string_view AssetTable::stored_bytes(const AssetEntry& entry) const {
    return {reinterpret_cast<const char*>(blob_) + entry.offset, entry.stored_size};
}

const AssetEntry* AssetTable::find(std::string_view key) const {
    const auto found = std::ranges::lower_bound(entries_, key, {}, &AssetEntry::key);
    // The search gives the first key not less than the one asked for, which may be a different key
    // or the end.
    return found != entries_.end() && found->key == key ? &*found : nullptr;
}

std::optional<std::vector<std::uint8_t>> AssetTable::lookup(std::string_view key) const {
    const auto* entry = find(key);
    if (!entry) return std::nullopt;
    return plain_bytes(*entry);
}

std::optional<std::vector<std::uint8_t>> AssetTable::plain_bytes(const AssetEntry& entry) const {
    return brotli_decompress(stored_bytes(entry));
}

}  // namespace talvero::framework
