#pragma once

#include "framework/asset_provider.hpp"
#include "framework/assets/asset_table.hpp"

namespace talvero::framework {

// Serves an embedded web build to the framework: each entry under its own key, decompressed per request.
class EmbeddedAssets final : public AssetProvider {
public:
    explicit EmbeddedAssets(const AssetTable& table) : table_(table) {}

    std::optional<Asset> lookup(std::string_view path) const override;

private:
    const AssetTable& table_;
};

}  // namespace talvero::framework
