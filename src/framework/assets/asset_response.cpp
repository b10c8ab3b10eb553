/*
 * Answers a request by trying the candidate keys in order and serving the first asset found.
 */
#include "framework/assets/asset_response.hpp"

#include <span>

#include "framework/assets/asset_path.hpp"
#include "framework/assets/content_type.hpp"

namespace talvero::framework {

AssetResponse serve_asset(const AssetProvider& assets, std::string_view url, std::string_view origin) {
    const auto path = requested_asset_path(url, origin);
    const auto candidates = asset_key_candidates(path);
    // Only the exact key keeps the provider's own type; the fallbacks work theirs out from the
    // requested path and the bytes.
    if (auto exact = assets.lookup(candidates.front())) {
        return {200, std::move(exact->mime_type), std::move(exact->bytes)};
    }
    for (const auto& key : std::span(candidates).subspan(1)) {
        if (auto fallback = assets.lookup(key)) {
            // The type follows the path that was asked for, so a route path gets "text/html".
            const std::string_view bytes(reinterpret_cast<const char*>(fallback->bytes.data()),
                                         fallback->bytes.size());
            return {200, std::string(content_type_for(path, bytes)), std::move(fallback->bytes)};
        }
    }
    // Reached only when "/index.html" is missing too, as it is the last key tried for every path.
    const std::string message = "asset not found: " + path;
    return {500, "text/plain", {message.begin(), message.end()}};
}

}  // namespace talvero::framework
