/*
 * Runs the pages' statements on an open connection and turns their outcome into JSON. Single
 * statements go through prepare_bound and are then stepped to the end: execute answers with
 * counts, select with the rows it collects. A batch repeats execute inside one transaction and
 * hands out its results after the commit.
 */
#include "plugins/sql/queries.hpp"

#include <cmath>
#include <cstdint>

#include "common/utf8.hpp"
#include "db/statement.hpp"
#include "db/transaction.hpp"
#include "plugins/sql/bound_statement.hpp"

namespace talvero::plugins::sql {

namespace {

Json column_value(const db::Statement& statement, int column) {
    switch (statement.column_type(column)) {
        case db::ColumnType::integer:
            return statement.column_int64(column);
        case db::ColumnType::real: {
            // JSON has no infinity; SQLite stores it for 1e999 and the like.
            double number = statement.column_double(column);
            return std::isfinite(number) ? Json(number) : Json(nullptr);
        }
        case db::ColumnType::text:
            // A single bad byte, written by another program or a cut of a text, must not fail the
            // whole read.
            return to_valid_utf8(statement.column_text(column));
        case db::ColumnType::blob: {
            Json bytes = Json::array();
            // The bytes x'00FF' become [0, 255].
            for (std::byte byte : statement.column_blob(column)) bytes.push_back(std::to_integer<int>(byte));
            return bytes;
        }
        case db::ColumnType::null:
            break;
    }
    return nullptr;
}

}  // namespace

Result<Json> execute(db::Connection& connection, std::string_view query, const std::vector<Json>& values) {
    auto statement = prepare_bound(connection, query, values);
    if (!statement) {
        return error(statement.error());
    }
    // SQLite keeps the last INSERT/UPDATE/DELETE count until another such statement runs; a statement that
    // changed nothing (DDL, a SELECT, an UPDATE matching no row) must not report that stale count.
    std::int64_t changed_before = connection.total_changes();
    // Rows are dropped, but the stepping must go on until none is left: a statement that returns
    // rows has not finished at its first one.
    for (;;) {
        auto row = statement->step();
        if (!row) {
            return error(row.error());
        }
        if (!*row) break;
    }
    // The total also counts rows changed by triggers, so it serves just as a sign that something
    // changed. If an UPDATE of 3 rows fires a trigger that writes 3 more, the total grows by 6 and
    // the answer is 3.
    std::int64_t rows_affected = connection.total_changes() != changed_before ? connection.changes() : 0;
    return Json{{"rowsAffected", rows_affected}, {"lastInsertId", connection.last_insert_rowid()}};
}

Result<Json> select(db::Connection& connection, std::string_view query, const std::vector<Json>& values) {
    auto statement = prepare_bound(connection, query, values);
    if (!statement) {
        return error(statement.error());
    }
    std::vector<std::string> names;
    for (int column = 0; column < statement->column_count(); ++column) {
        names.emplace_back(statement->column_name(column));
    }
    Json rows = Json::array();
    for (;;) {
        auto more = statement->step();
        if (!more) {
            return error(more.error());
        }
        // A query without matches gives an empty array, not null.
        if (!*more) return rows;
        Json row = Json::object();
        for (int column = 0; column < static_cast<int>(names.size()); ++column) {
            // Columns that share a name share one member, and the last one wins: SELECT a.id, b.id
            // keeps b's value. An alias in the query keeps both.
            row[names[column]] = column_value(*statement, column);
        }
        rows.push_back(std::move(row));
    }
}

Result<Json> execute_batch(db::Connection& connection, const std::vector<BatchStatement>& statements) {
    // Each early return below leaves without a commit, and the transaction is then rolled back as
    // it goes out of scope.
    auto transaction = db::Transaction::begin(connection);
    if (!transaction) {
        return error(transaction.error());
    }
    static const std::vector<Json> no_values;
    Json results = Json::array();
    for (const BatchStatement& statement : statements) {
        // A statement is compiled after the ones before it have run, so it can use a table they
        // created. Missing values count as an empty list, which fits a query without parameters.
        auto result = execute(connection, statement.query, statement.values ? *statement.values : no_values);
        if (!result) {
            return error(result.error());
        }
        results.push_back(std::move(*result));
    }
    if (auto committed = transaction->commit(); !committed) {
        return error(committed.error());
    }
    return results;
}

}  // namespace talvero::plugins::sql
