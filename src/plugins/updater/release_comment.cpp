/*
 * Compares the version and file named in a signed comment with the expected ones. The comment is
 * split at tabs into `name:value` fields, and each name must occur exactly once. The text is taken
 * at its word, so callers must pass a comment whose signature has already been verified.
 */
#include "plugins/updater/release_comment.hpp"

#include <optional>
#include <string>

namespace talvero::plugins::updater {

namespace {

// The value of the comment's one field `name:`; none when it is missing or given twice.
std::optional<std::string_view> field_value(std::string_view comment, std::string_view name) {
    std::optional<std::string_view> found;
    while (true) {
        const auto end = comment.find('\t');
        const std::string_view field = comment.substr(0, end);
        // The size test guards the index after the name. For "version", the field "versions:1" has
        // an "s" where the colon should be and is skipped, while "version:" matches with an empty
        // value.
        if (field.size() > name.size() && field.starts_with(name) && field[name.size()] == ':') {
            // A repeat is refused even when both values are equal, so no choice between them is
            // needed.
            if (found) return std::nullopt;
            found = field.substr(name.size() + 1);
        }
        if (end == std::string_view::npos) return found;
        comment.remove_prefix(end + 1);
    }
}

}  // namespace

Result<void> check_release_comment(std::string_view trusted_comment, std::string_view version,
                                   std::string_view file) {
    const auto signed_version = field_value(trusted_comment, "version");
    if (!signed_version) return error("the signature names no single version (\"version:X.Y.Z\")");
    // Compared as text, not by precedence: the spelling must be identical to the manifest's.
    if (*signed_version != version) {
        return error("the signature is for version " + std::string(*signed_version) + ", not " +
                     std::string(version));
    }
    const auto signed_file = field_value(trusted_comment, "file");
    if (!signed_file) return error("the signature names no single file (\"file:NAME\")");
    if (*signed_file != file) {
        return error("the signature is for the file " + std::string(*signed_file) + ", not " +
                     std::string(file));
    }
    return {};
}

}  // namespace talvero::plugins::updater
