#pragma once

#include <compare>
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

// Release order: the core numbers, then a pre-release before its release, identifier by identifier (numeric
// ones by value and before alphanumeric ones, a shorter list first). Build metadata does not count, so two
// versions that differ only there are equivalent.
std::strong_ordering compare_precedence(const SemanticVersion& a, const SemanticVersion& b);

}  // namespace talvero::config
