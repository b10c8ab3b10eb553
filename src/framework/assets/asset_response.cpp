#include "framework/assets/asset_response.hpp"

#include "framework/assets/asset_path.hpp"
#include "framework/assets/content_type.hpp"

namespace talvero::framework {

AssetResponse serve_asset(const AssetTable& table, std::string_view url, std::string_view origin) {
    const auto path = requested_asset_path(url, origin);
    const auto candidates = asset_key_candidates(path);
    if (const auto* entry = table.find(candidates.front())) {
        if (auto exact = table.plain_bytes(*entry)) return {200, entry->content_type, std::move(*exact)};
    }
    for (const auto& key : std::span(candidates).subspan(1)) {
        if (auto fallback = table.lookup(key)) {
            // The type follows the path that was asked for, so a route path gets "text/html".
            const auto type = content_type_for(path, *fallback);
            return {200, type, std::move(*fallback)};
        }
    }
    return {500, "text/plain", "asset not found: " + path};
}

}  // namespace talvero::framework
