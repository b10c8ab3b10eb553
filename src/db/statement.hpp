#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "common/result.hpp"
#include "db/connection.hpp"

struct sqlite3_stmt;

namespace talvero::db {

enum class ColumnType { integer, real, text, blob, null };

// One prepared statement of a connection; it must not outlive the connection.
class Statement {
public:
    // Compiles the first statement of `sql`. What follows it is left in `rest` when given.
    // Text that holds no statement at all (blank, only comments) is an error.
    static Result<Statement> prepare(Connection& connection, std::string_view sql,
                                     std::string_view* rest = nullptr);

    int parameter_count() const;
    // Parameters count from 1, as in SQL.
    Result<void> bind_null(int index);
    Result<void> bind(int index, std::int64_t value);
    Result<void> bind(int index, double value);
    Result<void> bind(int index, std::string_view text);

    // Runs to the next row: true when a row is ready to read, false when the statement is done.
    Result<bool> step();
    // Makes the statement runnable again; bound values stay.
    void reset();

    int column_count() const;
    std::string_view column_name(int index) const;
    ColumnType column_type(int index) const;
    std::int64_t column_int64(int index) const;
    double column_double(int index) const;
    // The bytes as stored; SQLite does not promise they are valid UTF-8.
    std::string_view column_text(int index) const;
    std::span<const std::byte> column_blob(int index) const;

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const noexcept;
    };
    explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
    Result<void> check_bind(int code);

    std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

}  // namespace talvero::db
