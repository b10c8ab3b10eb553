#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.hpp"

namespace talvero {

// Replaces the file's content so that a crash leaves either the old or the new text, never a mix: the text
// goes to a temporary file created with the final mode (never wider, not even for a moment), is synced,
// and is renamed over the file. The error is the system's description of what failed.
Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view text,
                                   unsigned mode = 0600);

// Creates the directory and its missing parents, each new one with mode 0700 (the existing ones keep theirs).
Result<void> create_private_directories(const std::filesystem::path& directory);

}  // namespace talvero
