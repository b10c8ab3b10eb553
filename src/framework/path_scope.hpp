#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.hpp"
#include "framework/authority.hpp"

namespace talvero::framework {

// The file plugin's check of a path a command names, against the `path` patterns of the scopes (command
// scopes and global scope taken together, a denied pattern winning over an allowed one).
//
// Patterns are absolute paths or start with `$APPDATA`, the application data directory; a component `**`
// matches any number of components, `*` inside a component any run of characters within it.
//
// The path must be absolute and hold no `..` component. Symbolic links along the part of it that exists
// are resolved first, as are those of the data directory, so a link cannot lead out of the scope; a link
// that leads nowhere is refused. Answers the resolved path, which the command is to use, or
// "forbidden path: {path}".
Result<std::filesystem::path> check_path(const CommandScopes& scopes,
                                         const std::filesystem::path& app_data_dir, std::string_view path);

}  // namespace talvero::framework
