#pragma once

#include <string>
#include <string_view>

namespace talvero::db {

// SHA-256 of a migration script, as lowercase hex: the same text `sha256sum` prints for the file.
std::string migration_checksum(std::string_view sql);

}  // namespace talvero::db
