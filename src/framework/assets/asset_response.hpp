#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/asset_provider.hpp"

namespace talvero::framework {

struct AssetResponse {
    int status;
    std::string content_type;
    std::vector<std::uint8_t> body;
};

// Answers a request for `url` on the app's `origin`: the requested path, then its fallbacks down to the entry
// page. Only assets without an entry page give an error (500, text/plain).
AssetResponse serve_asset(const AssetProvider& assets, std::string_view url, std::string_view origin);

}  // namespace talvero::framework
