#pragma once

#include <string>
#include <string_view>

#include "framework/assets/asset_table.hpp"

namespace talvero::framework {

struct AssetResponse {
    int status;
    std::string_view content_type;
    std::string body;
};

// Answers a request for `url` on the app's `origin` from the table: the requested path, then its fallbacks
// down to the entry page. Only a table without an entry page gives an error (500, text/plain).
AssetResponse serve_asset(const AssetTable& table, std::string_view url, std::string_view origin);

}  // namespace talvero::framework
