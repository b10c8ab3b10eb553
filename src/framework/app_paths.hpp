#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.hpp"

namespace talvero::framework {

// $XDG_CONFIG_HOME/<identifier>, else $HOME/.config/<identifier>. Relative or empty variables are
// ignored, as the XDG base directory rules ask. Nothing is created.
Result<std::filesystem::path> app_config_dir(std::string_view identifier);

// $XDG_DATA_HOME/<identifier>, else $HOME/.local/share/<identifier>.
Result<std::filesystem::path> app_data_dir(std::string_view identifier);

}  // namespace talvero::framework
