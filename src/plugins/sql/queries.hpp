#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/json.hpp"
#include "common/record.hpp"
#include "common/result.hpp"
#include "db/connection.hpp"

// The statements the web user interface sends through the SQL bridge, run on one connection. Failures
// carry SQLite's own message, which the stores pass on or match.
namespace talvero::plugins::sql {

// {"rowsAffected": rows the statement itself changed (not those its triggers changed),
//  "lastInsertId": the connection's last inserted rowid}
Result<Json> execute(db::Connection& connection, std::string_view query, const std::vector<Json>& values);

// The rows as objects keyed by column name, in column order: INTEGER and REAL as numbers, TEXT as strings
// (ill-formed UTF-8 replaced by U+FFFD), NULL as null, BLOB as an array of byte values.
Result<Json> select(db::Connection& connection, std::string_view query, const std::vector<Json>& values);

struct BatchStatement {
    std::string query;
    std::optional<std::vector<Json>> values;

    static constexpr auto fields() {
        return std::tuple{field("query", &BatchStatement::query), field("values", &BatchStatement::values)};
    }
};

// Runs the statements in one transaction and answers each one's execute result; on the first failure
// everything is rolled back and that statement's error is the answer.
Result<Json> execute_batch(db::Connection& connection, const std::vector<BatchStatement>& statements);

}  // namespace talvero::plugins::sql
