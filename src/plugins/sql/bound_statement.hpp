#pragma once

#include <string_view>
#include <vector>

#include "common/json.hpp"
#include "common/result.hpp"
#include "db/connection.hpp"
#include "db/statement.hpp"

namespace talvero::plugins::sql {

// Compiles exactly one statement and binds its positional "?" parameters from `values`, which must hold
// one text, number or null per parameter. Anything else is refused before the statement runs: several
// statements in one text (only the first would run), a count of values that does not match, a boolean,
// an array or an object.
Result<db::Statement> prepare_bound(db::Connection& connection, std::string_view query,
                                    const std::vector<Json>& values);

}  // namespace talvero::plugins::sql
