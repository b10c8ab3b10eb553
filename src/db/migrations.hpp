#pragma once

#include <vector>

#include "db/migration.hpp"

namespace talvero::db {

// The database schema in ascending version order, one entry per script of db/migrations. The texts are
// compiled into the program; building the list has no side effect and cannot fail.
std::vector<Migration> migrations();

}  // namespace talvero::db
