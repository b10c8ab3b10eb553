/*
 * Compiles SQL text into a statement, binds values to its parameters, steps it and reads the
 * columns of the current row. The raw handle lives in a unique_ptr whose deleter finalizes it. The
 * calls go in order: prepare, bind, step until it answers false, then reset before binding or
 * running again. Text and blob views point into SQLite's own memory and end with the next step,
 * reset or finalize.
 */
#include "db/statement.hpp"

#include <sqlite3.h>

#include <limits>

namespace talvero::db {

namespace {

std::string_view message_of(sqlite3_stmt* statement) { return sqlite3_errmsg(sqlite3_db_handle(statement)); }

}  // namespace

void Statement::Finalizer::operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }

Result<Statement> Statement::prepare(Connection& connection, std::string_view sql, std::string_view* rest) {
    // SQLite takes the length as an int. A larger size would wrap in the cast below, and a
    // negative length makes SQLite read up to the first zero byte, which a view need not have.
    if (sql.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return error("SQL text too long");
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int code = sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &raw, &tail);
    // Owned before the code is checked, so the early returns below free the handle too.
    Statement statement(raw);
    if (code != SQLITE_OK) {
        return error(connection.last_error());
    }
    if (!raw) {
        return error("The SQL text holds no statement");
    }
    // The tail points into the buffer of sql, so the difference is an offset: "SELECT 1; SELECT 2"
    // leaves " SELECT 2" from offset 9.
    if (rest) {
        *rest = sql.substr(static_cast<std::size_t>(tail - sql.data()));
    }
    return statement;
}

int Statement::parameter_count() const { return sqlite3_bind_parameter_count(statement_.get()); }

// Binding fails, for example, for an index outside the statement's parameters or on a statement
// that was stepped and not reset. The message belongs to the connection, so it is copied before
// another call can replace it.
Result<void> Statement::check_bind(int code) {
    if (code != SQLITE_OK) {
        return error(std::string(message_of(statement_.get())));
    }
    return {};
}

Result<void> Statement::bind_null(int index) {
    return check_bind(sqlite3_bind_null(statement_.get(), index));
}

Result<void> Statement::bind(int index, std::int64_t value) {
    return check_bind(sqlite3_bind_int64(statement_.get(), index, value));
}

Result<void> Statement::bind(int index, double value) {
    return check_bind(sqlite3_bind_double(statement_.get(), index, value));
}

Result<void> Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's buffer may go
    // afterwards.
    return check_bind(sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT,
                                          SQLITE_UTF8));
}

Result<bool> Statement::step() {
    switch (sqlite3_step(statement_.get())) {
        case SQLITE_ROW:
            return true;
        case SQLITE_DONE:
            return false;
        default:
            return error(std::string(message_of(statement_.get())));
    }
}

void Statement::reset() { sqlite3_reset(statement_.get()); }

int Statement::column_count() const { return sqlite3_column_count(statement_.get()); }

std::string_view Statement::column_name(int index) const {
    const char* name = sqlite3_column_name(statement_.get(), index);
    return name ? name : "";
}

// Ask for the type before reading the value: a read as another type may convert it, and the type
// is then undefined.
ColumnType Statement::column_type(int index) const {
    switch (sqlite3_column_type(statement_.get(), index)) {
        case SQLITE_INTEGER:
            return ColumnType::integer;
        case SQLITE_FLOAT:
            return ColumnType::real;
        case SQLITE_TEXT:
            return ColumnType::text;
        case SQLITE_BLOB:
            return ColumnType::blob;
        default:
            return ColumnType::null;
    }
}

std::int64_t Statement::column_int64(int index) const {
    return sqlite3_column_int64(statement_.get(), index);
}

double Statement::column_double(int index) const { return sqlite3_column_double(statement_.get(), index); }

std::string_view Statement::column_text(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), index));
    // The length must be read after the text: asking for the text may convert the value first.
    auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), index));
    return text ? std::string_view(text, size) : std::string_view();
}

std::span<const std::byte> Statement::column_blob(int index) const {
    const auto* bytes = static_cast<const std::byte*>(sqlite3_column_blob(statement_.get(), index));
    auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), index));
    // SQLite gives a null pointer for NULL and for a blob of no bytes, so both come out as an
    // empty span; column_type tells them apart.
    return bytes ? std::span<const std::byte>(bytes, size) : std::span<const std::byte>();
}

}  // namespace talvero::db
