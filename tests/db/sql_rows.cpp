/*
 * Turns query results into plain text for comparison: rows steps a prepared statement to its end,
 * scalar picks from what rows returns, and run hands its text to the connection's script runner.
 */
#include "db/sql_rows.hpp"

#include "db/statement.hpp"

namespace talvero::testing {

Rows rows(db::Connection& connection, std::string_view sql) {
    auto statement = db::Statement::prepare(connection, sql);
    if (!statement) {
        return {{"error: " + statement.error()}};
    }
    Rows result;
    for (;;) {
        auto row = statement->step();
        if (!row) {
            // An error midway discards the rows read so far.
            return {{"error: " + row.error()}};
        }
        if (!*row) {
            return result;
        }
        auto& values = result.emplace_back();
        for (int i = 0; i < statement->column_count(); ++i) {
            // Asking for the type first keeps NULL apart from an empty text.
            values.push_back(statement->column_type(i) == db::ColumnType::null
                                 ? "NULL"
                                 : std::string(statement->column_text(i)));
        }
    }
}

std::string scalar(db::Connection& connection, std::string_view sql) {
    Rows result = rows(connection, sql);
    // An empty result gives "".
    return result.empty() || result.front().empty() ? "" : result.front().front();
}

std::string run(db::Connection& connection, std::string_view sql) {
    auto ran = connection.run_script(sql);
    return ran ? "" : ran.error();
}

}  // namespace talvero::testing
