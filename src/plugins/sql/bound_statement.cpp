/*
 * Turns query text and a list of JSON values into a statement that is ready to step. The text is
 * compiled first, then what the compiler left over is scanned, then the values are counted and
 * bound. An error at any of these points returns before the statement has been stepped, so a
 * refused query changes no data.
 */
#include "plugins/sql/bound_statement.hpp"

#include <cctype>
#include <cstdint>
#include <limits>
#include <string>

namespace talvero::plugins::sql {

namespace {

// True when the text holds nothing SQLite would run: blanks, ";" and comments.
bool holds_no_statement(std::string_view sql) {
    // The tail " -- done" passes, while " SELECT 2" stops at the S and counts as a second
    // statement.
    std::size_t at = 0;
    while (at < sql.size()) {
        if (std::isspace(static_cast<unsigned char>(sql[at])) || sql[at] == ';') {
            ++at;
        } else if (sql.substr(at, 2) == "--") {
            // A comment on the last line has no newline; find then gives npos, which ends the
            // loop.
            at = sql.find('\n', at);
        } else if (sql.substr(at, 2) == "/*") {
            at = sql.find("*/", at + 2);
            if (at != std::string_view::npos) at += 2;
        } else {
            return false;
        }
    }
    return true;
}

Result<void> bind_value(db::Statement& statement, int index, const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return statement.bind_null(index);
        case Json::value_t::number_integer:
            return statement.bind(index, value.get<std::int64_t>());
        case Json::value_t::number_unsigned: {
            auto number = value.get<std::uint64_t>();
            // SQLite integers are signed 64-bit: 9223372036854775807 is still bound as one, while
            // 9223372036854775808 becomes a double and larger numbers may lose digits.
            if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return statement.bind(index, static_cast<std::int64_t>(number));
            }
            return statement.bind(index, static_cast<double>(number));
        }
        case Json::value_t::number_float:
            return statement.bind(index, value.get<double>());
        case Json::value_t::string:
            return statement.bind(index, std::string_view(value.get_ref<const std::string&>()));
        default:
            return error("Value " + std::to_string(index) + " is of type " + std::string(value.type_name()) +
                         "; only texts, numbers and null can be bound (flags as 1 or 0, JSON as text)");
    }
}

}  // namespace

Result<db::Statement> prepare_bound(db::Connection& connection, std::string_view query,
                                    const std::vector<Json>& values) {
    std::string_view rest;
    auto statement = db::Statement::prepare(connection, query, &rest);
    if (!statement) {
        return statement;
    }
    if (!holds_no_statement(rest)) {
        return error("The query holds more than one statement; send them one by one or as a batch");
    }
    auto expected = static_cast<std::size_t>(statement->parameter_count());
    if (values.size() != expected) {
        return error("The query takes " + std::to_string(expected) + " values, but " +
                     std::to_string(values.size()) + " were given");
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        // SQLite counts parameters from 1, so values[0] goes to parameter 1.
        if (auto bound = bind_value(*statement, static_cast<int>(i + 1), values[i]); !bound) {
            return error(bound.error());
        }
    }
    return statement;
}

}  // namespace talvero::plugins::sql
