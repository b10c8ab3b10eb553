#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/connection.hpp"

namespace talvero::testing {

using Rows = std::vector<std::vector<std::string>>;

// Every row of a query with each value as text ("NULL" for NULL), so a test can compare whole results.
// A failing query answers one row holding "error: " and SQLite's message.
Rows rows(db::Connection& connection, std::string_view sql);

// The first value of the first row, as text.
std::string scalar(db::Connection& connection, std::string_view sql);

// Runs a script: "" on success, else SQLite's message.
std::string run(db::Connection& connection, std::string_view sql);

}  // namespace talvero::testing
