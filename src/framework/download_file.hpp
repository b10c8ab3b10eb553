#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace talvero::framework {

// The name a download is saved under: only the last part of the name the page suggested, so that no name
// reaches outside the downloads folder; "download" when nothing usable is left.
std::string download_file_name(std::string_view suggested);

// The name with " (n)" before its extension ("report.md" gives "report (1).md"); a leading dot does not
// start an extension.
std::string numbered_file_name(std::string_view name, int number);

// Moves a completely written download into the folder under its name or, when that is taken, the first free
// numbered name. A file already there is never replaced, not even by one that appears meanwhile. Gives the
// path the file now has.
Result<std::filesystem::path> keep_download(const std::filesystem::path& written,
                                            const std::filesystem::path& folder, std::string_view name);

}  // namespace talvero::framework
