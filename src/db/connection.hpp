#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/result.hpp"

struct sqlite3;

namespace talvero::db {

// One SQLite connection. Not safe for use from two threads at once: give each connection one owner.
class Connection {
public:
    // Opens the file for reading and writing, creating it when missing (its directory must exist).
    static Result<Connection> open(const std::filesystem::path& file);

    // Runs every statement of a script in order, as SQLite reads them: trigger bodies keep their ";".
    Result<void> run_script(std::string_view sql);

    // SQLite's text for the last failure on this connection.
    std::string last_error() const;

    std::int64_t last_insert_rowid() const;
    // Rows changed by the last INSERT, UPDATE or DELETE, not counting rows that its triggers changed.
    std::int64_t changes() const;
    // All rows changed since the connection opened, triggers included.
    std::int64_t total_changes() const;
    bool in_transaction() const;

    sqlite3* handle() const { return handle_.get(); }

private:
    struct Closer {
        void operator()(sqlite3* handle) const noexcept;
    };
    explicit Connection(sqlite3* handle) : handle_(handle) {}

    std::unique_ptr<sqlite3, Closer> handle_;
};

}  // namespace talvero::db
