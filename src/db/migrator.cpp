/*
 * Checks the list and the database's record before running a script, then applies the missing
 * versions one at a time. The record is first read outside a transaction to choose candidates, and
 * apply_one looks again inside its own, so a version recorded in between is skipped rather than
 * run twice. The checksum stored with each version is what later calls compare against. The first
 * failure ends the call, and the versions committed before it stay.
 */
#include "db/migrator.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "db/migration_checksum.hpp"
#include "db/statement.hpp"
#include "db/transaction.hpp"

namespace talvero::db {

namespace {

std::string name_of(const Migration& migration) {
    return "migration " + std::to_string(migration.version) + " (" + std::string(migration.description) + ")";
}

Result<void> create_migration_table(Connection& connection) {
    // Repeating this on an existing table changes nothing. The insert in apply_one leaves
    // applied_at out, so the default fills it with milliseconds since the Unix epoch.
    return connection.run_script(std::string("CREATE TABLE IF NOT EXISTS ") + kMigrationTable +
                                 " (version INTEGER PRIMARY KEY NOT NULL,"
                                 " description TEXT NOT NULL,"
                                 " checksum TEXT NOT NULL,"
                                 " applied_at INTEGER NOT NULL DEFAULT (unixepoch() * 1000))");
}

// version -> checksum of every version the database has recorded.
Result<std::map<std::int64_t, std::string>> recorded_versions(Connection& connection) {
    auto statement =
        Statement::prepare(connection, std::string("SELECT version, checksum FROM ") + kMigrationTable);
    if (!statement) {
        return error(statement.error());
    }
    std::map<std::int64_t, std::string> recorded;
    for (;;) {
        auto row = statement->step();
        if (!row) {
            return error(row.error());
        }
        if (!*row) {
            return recorded;
        }
        // Copied into the map because SQLite keeps a column's text only until the next step.
        recorded.emplace(statement->column_int64(0), std::string(statement->column_text(1)));
    }
}

Result<void> check_recorded(const std::map<std::int64_t, std::string>& recorded,
                            std::span<const Migration> migrations) {
    // Walks the record, not the list, so versions still to be applied raise no error. A database
    // holding 1 to 3 fails at 3 when the list ends at 2.
    for (const auto& [version, checksum] : recorded) {
        auto known = std::find_if(migrations.begin(), migrations.end(),
                                  [version](const Migration& m) { return m.version == version; });
        if (known == migrations.end()) {
            return error("The database records migration " + std::to_string(version) +
                         ", which this version of the program does not know");
        }
        if (migration_checksum(known->sql) != checksum) {
            return error("The script of " + name_of(*known) +
                         " differs from the one applied to the database");
        }
    }
    return {};
}

// Runs one statement to its first row with the values bound in order: true when it answered a row.
template <class... Values>
Result<bool> step_once(Connection& connection, const std::string& sql, const Values&... values) {
    auto statement = Statement::prepare(connection, sql);
    if (!statement) {
        return error(statement.error());
    }
    // SQLite numbers parameters from 1, hence the increment before each bind. All binds have run
    // by the time the loop looks at the first result.
    int index = 0;
    // A braced list runs the binds left to right.
    for (const Result<void>& bound : {statement->bind(++index, values)...}) {
        if (!bound) {
            return error(bound.error());
        }
    }
    return statement->step();
}

// Runs one script and records it, all or nothing. Another process may have applied it meanwhile:
// the write lock is taken before looking again.
Result<bool> apply_one(Connection& connection, const Migration& migration) {
    // Only the path that reaches commit keeps its changes; each earlier return leaves the
    // transaction uncommitted.
    auto transaction = Transaction::begin(connection);
    if (!transaction) {
        return error(transaction.error());
    }
    auto already =
        step_once(connection, std::string("SELECT 1 FROM ") + kMigrationTable + " WHERE version = ?",
                  migration.version);
    // False tells the caller that the version was already recorded and this call ran nothing.
    if (!already || *already) {
        return already ? Result<bool>(false) : error(already.error());
    }
    if (auto ran = connection.run_script(migration.sql); !ran) {
        return error(ran.error());
    }
    // Written in the same transaction as the script, so neither can be kept without the other. The
    // checksum is a temporary string that lives until this whole statement ends, which keeps the
    // view valid during the call.
    auto recorded = step_once(
        connection,
        std::string("INSERT INTO ") + kMigrationTable + " (version, description, checksum) VALUES (?, ?, ?)",
        migration.version, migration.description, std::string_view(migration_checksum(migration.sql)));
    // An INSERT answers no row, so the value is false on success and only an error matters.
    if (!recorded) {
        return error(recorded.error());
    }
    if (auto committed = transaction->commit(); !committed) {
        return error(committed.error());
    }
    return true;
}

}  // namespace

Result<std::vector<std::int64_t>> apply_migrations(Connection& connection,
                                                   std::span<const Migration> migrations) {
    // Starts at the second entry, so an empty list or a single migration passes. Equal versions
    // are refused too: 1, 2, 2 fails at i = 2.
    for (std::size_t i = 1; i < migrations.size(); ++i) {
        if (migrations[i].version <= migrations[i - 1].version) {
            return error("Migration versions must ascend: " + std::to_string(migrations[i].version) +
                         " follows " + std::to_string(migrations[i - 1].version));
        }
    }
    // Must come before the record is read, since a new database has no such table to select from.
    if (auto created = create_migration_table(connection); !created) {
        return error("Failed to prepare the migration record: " + created.error());
    }
    auto recorded = recorded_versions(connection);
    if (!recorded) {
        return error("Failed to read the migration record: " + recorded.error());
    }
    if (auto consistent = check_recorded(*recorded, migrations); !consistent) {
        return error(consistent.error());
    }
    std::vector<std::int64_t> applied;
    for (const Migration& migration : migrations) {
        // Tests membership, not the highest version: with 1 and 3 recorded and a list of 1, 2, 3,
        // version 2 still runs.
        if (recorded->contains(migration.version)) {
            continue;
        }
        auto ran = apply_one(connection, migration);
        if (!ran) {
            return error("Failed to apply " + name_of(migration) + ": " + ran.error());
        }
        // A version that apply_one found already recorded is left out of the answer.
        if (*ran) {
            applied.push_back(migration.version);
        }
    }
    return applied;
}

}  // namespace talvero::db
