#pragma once

#include <string_view>
#include <vector>

#include "db/migration.hpp"

namespace talvero::db {

// The one database of the program, as start-up registers the schema for it and the pages load it.
inline constexpr std::string_view kDatabaseUrl = "sqlite:Talvero.db";

// The database schema in ascending version order, one entry per script of db/migrations. The texts are
// compiled into the program; building the list has no side effect and cannot fail.
std::vector<Migration> migrations();

}  // namespace talvero::db
