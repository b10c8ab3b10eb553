#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "common/result.hpp"

namespace talvero {

// Replaces the file's content so that a crash leaves either the old or the new text, never a mix: the text
// goes to a temporary file created with the final mode (never wider, not even for a moment), is synced,
// and is renamed over the file. The error is the system's description of what failed. With `modified`, the
// file shows that modification time from its first moment, for a rewrite that must not make its content look
// newer than it is.
Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view text,
                                   unsigned mode = 0600,
                                   std::optional<std::filesystem::file_time_type> modified = std::nullopt);

// Creates the directory and its missing parents, each new one with mode 0700 (the existing ones keep theirs).
Result<void> create_private_directories(const std::filesystem::path& directory);

}  // namespace talvero
