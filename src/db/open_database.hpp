#pragma once

#include <filesystem>
#include <span>

#include "common/result.hpp"
#include "db/connection.hpp"
#include "db/migration.hpp"

namespace talvero::db {

// Opens the database file (creating it, and a missing directory with owner-only access, on first use), sets
// the connection up as the schema needs it and brings it to the last migration. A failure leaves the file as
// it was before the failed step; it is never deleted.
Result<Connection> open_database(const std::filesystem::path& file, std::span<const Migration> migrations);

}  // namespace talvero::db
