#pragma once

#include <span>
#include <string_view>

namespace talvero::config {

// A file of the configuration directory, embedded when the program is built.
struct EmbeddedFile {
    // Relative to the configuration directory, with "/" between folders: "permissions/sql.json".
    std::string_view path;
    // The file's bytes: text for the JSON files.
    std::string_view text;
};

// In ascending order of path.
std::span<const EmbeddedFile> embedded_files();

}  // namespace talvero::config
