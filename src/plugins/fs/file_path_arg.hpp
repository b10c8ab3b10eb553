#pragma once

#include <string>
#include <string_view>

#include "common/result.hpp"

namespace talvero::plugins::fs {

// The path a page names a file by: a plain path, or a file URL ("file:///home/a%20b.txt", host empty or
// "localhost") turned into its percent-decoded path. Any other URL fails with "Must be a file URL.".
Result<std::string> file_path_arg(std::string_view text);

}  // namespace talvero::plugins::fs
