#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvero::framework {

struct Asset {
    std::string mime_type;
    std::vector<std::uint8_t> bytes;
};

// The built web user interface, served on the application's own origin.
class AssetProvider {
public:
    virtual ~AssetProvider() = default;

    // The asset at this path ("/index.html", "/assets/app.js"), ready to serve; no value when unknown.
    virtual std::optional<Asset> lookup(std::string_view path) const = 0;
};

}  // namespace talvero::framework
