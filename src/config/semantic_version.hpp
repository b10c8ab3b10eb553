#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace talvero::config {

// A semantic version, "major.minor.patch" with an optional "-pre.release" and "+build.metadata".
struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre_release;
    std::string build_metadata;

    bool operator==(const SemanticVersion&) const = default;
};

// Fails on anything else: missing or extra numbers, leading zeros, empty identifiers.
Result<SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace talvero::config
