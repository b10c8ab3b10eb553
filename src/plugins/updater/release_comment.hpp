#pragma once

#include <string_view>

#include "common/result.hpp"

namespace talvero::plugins::updater {

// The update package of this build's architecture, as its publisher names it in the signature.
#if defined(__x86_64__)
inline constexpr std::string_view kPackageFile = "talvero-linux-x86_64";
#elif defined(__aarch64__)
inline constexpr std::string_view kPackageFile = "talvero-linux-aarch64";
#else
#error "Name the update package of this architecture"
#endif

// Checks what a package's signed trusted comment says it is. The manifest's version is the server's word
// only; the comment is the publisher's, so it must name the same version ("version:X.Y.Z") and this build's
// package ("file:NAME") among its tab-separated fields. Otherwise an older signed build offered under a
// higher version, or the package of another architecture, would pass the signature check.
Result<void> check_release_comment(std::string_view trusted_comment, std::string_view version,
                                   std::string_view file = kPackageFile);

}  // namespace talvero::plugins::updater
