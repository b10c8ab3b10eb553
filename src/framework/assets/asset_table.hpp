#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace talvero::framework {

// One file of a web build: its key (the path in the build folder with a leading "/", case-sensitive), where
// its Brotli-compressed bytes lie in the table's blob, and the content type it is served with under its own
// key.
struct AssetEntry {
    std::string_view key;
    std::size_t offset;
    std::size_t stored_size;
    std::string_view content_type;
};

// A web build embedded at build time (see cmake/TalveroEmbedAssets.cmake): immutable static data, shared by
// all threads without a lock. Entries are sorted by key.
class AssetTable {
public:
    constexpr AssetTable(const unsigned char* blob, std::span<const AssetEntry> entries,
                         std::span<const std::string_view> script_hashes)
        : blob_(blob), entries_(entries), script_hashes_(script_hashes) {}

    std::span<const AssetEntry> entries() const { return entries_; }
    std::string_view stored_bytes(const AssetEntry& entry) const;
    const AssetEntry* find(std::string_view key) const;

    // The plain bytes of the entry with exactly this key, decompressed afresh on every call; nothing when
    // there is no such entry or its bytes do not decompress.
    std::optional<std::vector<std::uint8_t>> lookup(std::string_view key) const;
    std::optional<std::vector<std::uint8_t>> plain_bytes(const AssetEntry& entry) const;

    // A Content-Security-Policy hash source ('sha256-<Base64>') for each script entry, in table order.
    std::span<const std::string_view> script_hashes() const { return script_hashes_; }

private:
    const unsigned char* blob_;
    std::span<const AssetEntry> entries_;
    std::span<const std::string_view> script_hashes_;
};

}  // namespace talvero::framework
