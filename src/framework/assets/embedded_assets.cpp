/*
 * Finds the entry first because it carries the content type; an unknown path and a failed
 * decompression both give nothing.
 */
#include "framework/assets/embedded_assets.hpp"

namespace talvero::framework {

std::optional<Asset> EmbeddedAssets::lookup(std::string_view path) const {
    const auto* entry = table_.find(path);
    if (!entry) return std::nullopt;
    auto bytes = table_.plain_bytes(*entry);
    if (!bytes) return std::nullopt;
    return Asset{std::string(entry->content_type), std::move(*bytes)};
}

}  // namespace talvero::framework
