#include "db/connection.hpp"

#include <sqlite3.h>

namespace talvero::db {

void Connection::Closer::operator()(sqlite3* handle) const noexcept { sqlite3_close_v2(handle); }

Result<Connection> Connection::open(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite hands back a handle even when opening fails; it owns the error text and must be closed.
    Connection connection(raw);
    if (code != SQLITE_OK) {
        std::string cause = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
        return error("Failed to open database " + file.string() + ": " + cause);
    }
    return connection;
}

Result<void> Connection::run_script(std::string_view sql) {
    // sqlite3_exec needs a terminated string; a script is small next to the work it does.
    std::string script(sql);
    char* message = nullptr;
    if (sqlite3_exec(handle(), script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string cause = message ? message : last_error();
        sqlite3_free(message);
        return error(std::move(cause));
    }
    return {};
}

std::string Connection::last_error() const { return sqlite3_errmsg(handle()); }

std::int64_t Connection::last_insert_rowid() const { return sqlite3_last_insert_rowid(handle()); }

std::int64_t Connection::changes() const { return sqlite3_changes64(handle()); }

std::int64_t Connection::total_changes() const { return sqlite3_total_changes64(handle()); }

bool Connection::in_transaction() const { return sqlite3_get_autocommit(handle()) == 0; }

}  // namespace talvero::db
