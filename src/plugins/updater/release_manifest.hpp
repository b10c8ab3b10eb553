#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "common/record.hpp"
#include "common/result.hpp"
#include "config/semantic_version.hpp"

namespace talvero::plugins::updater {

// What the update endpoint answers: the latest release, as JSON.
//   {"version": "0.2.0", "notes": "Markdown", "url": "https://.../talvero", "signature": "Base64"}
// `url` is the new executable itself; `signature` is the Base64 text of its minisign signature file.
// `notes` may be absent or null.
struct ReleaseManifest {
    std::string version;
    std::optional<std::string> notes;
    std::string url;
    std::string signature;

    static constexpr auto fields() {
        return std::tuple{field("version", &ReleaseManifest::version),
                          field("notes", &ReleaseManifest::notes), field("url", &ReleaseManifest::url),
                          field("signature", &ReleaseManifest::signature)};
    }
};

struct Release {
    ReleaseManifest manifest;
    config::SemanticVersion version;
    // The signature file's text, decoded from the manifest.
    std::string signature_file;
};

// Reads the endpoint's answer strictly; a version that is no semantic version, or a signature that is no
// Base64, is an error.
Result<Release> parse_release_manifest(std::string_view text);

}  // namespace talvero::plugins::updater
