#pragma once

#include <string_view>

namespace talvero::config {

// Fixed by the build: the version, taken from the web package, and the deployment settings, which are
// build options and empty unless a deployment sets them.
struct BuildSettings {
    std::string_view version;
    // An https URL with the path /api/update, or empty.
    std::string_view update_endpoint;
    // Base64 text of a minisign public key, or empty.
    std::string_view update_pubkey;
    std::string_view analytics_key;
};

const BuildSettings& build_settings();

}  // namespace talvero::config
