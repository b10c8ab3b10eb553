#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/result.hpp"

namespace talvero {

// The whole content of the file as bytes. The error is "{path}: {the system's reason}".
Result<std::string> read_whole_file(const std::filesystem::path& path);

// The same, with no value (and no error) when the file does not exist.
Result<std::optional<std::string>> read_file_if_present(const std::filesystem::path& path);

}  // namespace talvero
