#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/result.hpp"
#include "db/connection.hpp"
#include "db/migration.hpp"

namespace talvero::db {

// The table in which the database records the versions applied to it, beside the schema's own tables.
inline constexpr const char* kMigrationTable = "_talvero_migrations";

// Brings the database to the last version of `migrations` (ascending versions): each version not yet
// recorded runs once, in order, as one transaction that also records it with the checksum of its script.
// Before anything runs, every recorded version is checked against the list: a changed script or a version
// the list does not know is an error and nothing is applied. A failing script is rolled back and the versions
// before it stay applied. Answers the versions applied by this call.
Result<std::vector<std::int64_t>> apply_migrations(Connection& connection,
                                                   std::span<const Migration> migrations);

}  // namespace talvero::db
