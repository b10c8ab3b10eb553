/*
 * Turns the manifest's JSON into a Release in three steps, each of which can refuse it: the
 * record, its version, then its signature's Base64. The signature is only decoded here; checking
 * it needs the package.
 */
#include "plugins/updater/release_manifest.hpp"

#include "common/base64.hpp"
#include "common/json_read.hpp"

namespace talvero::plugins::updater {

Result<Release> parse_release_manifest(std::string_view text) {
    auto manifest = parse_record<ReleaseManifest>(text);
    if (!manifest) return error(manifest.error());
    auto version = config::parse_semantic_version(manifest->version);
    if (!version) return error(version.error());
    auto signature = base64_decode(manifest->signature);
    if (!signature) return error("`signature` is not Base64: " + signature.error());
    return Release{std::move(*manifest), std::move(*version),
                   std::string(signature->begin(), signature->end())};
}

}  // namespace talvero::plugins::updater
