/*
 * Exercises the migrator on real database files in a temporary directory. A typical test opens one
 * file with a full or shortened list to bring it to some version, opens it again with another
 * list, and then looks at it through a plain connection that runs no migrations. What a later open
 * applies or refuses depends on the versions and checksums recorded in _talvero_migrations.
 */
#include "db/migrator.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/migration_checksum.hpp"
#include "db/migrations.hpp"
#include "db/open_database.hpp"
#include "db/sql_rows.hpp"
#include "support/temp_directory.hpp"

namespace talvero::db {
namespace {

using testing::Rows;
using testing::rows;
using testing::scalar;

// Both ends are included: versions(10, 13) gives 10, 11, 12 and 13. A `last` below `first` gives
// an empty list.
std::vector<std::int64_t> versions(std::int64_t first, std::int64_t last) {
    std::vector<std::int64_t> list;
    for (auto v = first; v <= last; ++v) list.push_back(v);
    return list;
}

// The list as a program knowing fewer migrations would have it. `count` must not exceed the full
// length, because resize would then append blank entries.
std::vector<Migration> first(std::size_t count) {
    auto all = migrations();
    all.resize(count);
    return all;
}

class Migrator : public ::testing::Test {
protected:
    // Goes through open_database, which yields a connection or an error but not which migrations
    // ran; open_and_report is there for that.
    Result<Connection> open(std::span<const Migration> list) { return open_database(file, list); }

    // Does the steps of opening by hand to get at the versions apply_migrations returns. Foreign
    // keys are switched on first, because SQLite normally leaves them off on a new connection.
    Result<std::vector<std::int64_t>> open_and_report(std::span<const Migration> list) {
        auto connection = Connection::open(file);
        if (!connection) return error(connection.error());
        (void)connection->run_script("PRAGMA foreign_keys = ON");
        return apply_migrations(*connection, list);
    }

    // Leaves the file as it finds it, so a check made through this connection does not bring the
    // database up to date by itself.
    Connection reopen_plain() {
        auto connection = Connection::open(file);
        EXPECT_TRUE(connection.ok());
        return std::move(connection).value();
    }

    std::string recorded_max() {
        auto plain = reopen_plain();
        return scalar(plain, "SELECT max(version) FROM _talvero_migrations");
    }

    testing::TempDirectory directory;
    // Uses `directory`, which must stay declared above it because members are initialised in that
    // order. The database file does not exist until a test opens it.
    std::filesystem::path file = directory.path() / "Talvero.db";
    std::vector<Migration> all = migrations();
};

TEST_F(Migrator, FreshDatabaseRecordsEveryVersionWithItsChecksum) {
    auto applied = open_and_report(all);
    ASSERT_TRUE(applied.ok()) << applied.error();
    EXPECT_EQ(*applied, versions(1, 13));

    Rows expected;
    for (const Migration& m : all) {
        expected.push_back(
            {std::to_string(m.version), std::string(m.description), migration_checksum(m.sql)});
    }
    auto connection = reopen_plain();
    EXPECT_EQ(
        rows(connection, "SELECT version, description, checksum FROM _talvero_migrations ORDER BY version"),
        expected);
}

TEST_F(Migrator, SecondOpenAppliesNothingAndChangesNothing) {
    ASSERT_TRUE(open_and_report(all).ok());
    // Takes the schema and the rows of four tables as one list. The fixed orderings make two
    // snapshots comparable, so a row added or altered in those tables by a second open would show.
    auto everything = [this] {
        auto connection = reopen_plain();
        Rows state = rows(connection, "SELECT type, name, sql FROM sqlite_master ORDER BY name");
        for (const char* table : {"_talvero_migrations", "business_info", "integrations", "conversations"}) {
            Rows content = rows(connection, std::string("SELECT * FROM ") + table + " ORDER BY rowid");
            state.insert(state.end(), content.begin(), content.end());
        }
        return state;
    };
    Rows before = everything();

    auto applied = open_and_report(all);
    ASSERT_TRUE(applied.ok()) << applied.error();
    EXPECT_TRUE(applied->empty());
    EXPECT_EQ(everything(), before);
}

TEST_F(Migrator, BringsADatabaseAtVersion9ToTheLastVersionKeepingItsRows) {
    auto nine = first(9);
    {
        // The block closes this connection before the file is opened again with the full list.
        auto connection = open(nine);
        ASSERT_TRUE(connection.ok()) << connection.error();
        ASSERT_EQ(testing::run(*connection,
                               "INSERT INTO conversations (id, title, created_at, updated_at) "
                               "VALUES ('conv_1', 'Call', 1000, 2000)"),
                  "");
    }
    EXPECT_EQ(recorded_max(), "9");

    auto applied = open_and_report(all);
    ASSERT_TRUE(applied.ok()) << applied.error();
    EXPECT_EQ(*applied, versions(10, 13));
    auto connection = reopen_plain();
    // `conv_1` was written at version 9 and must survive the later scripts. This test never
    // inserts `ai_employee`, so that row comes from the migrations.
    EXPECT_EQ(rows(connection, "SELECT id, language, product_id FROM conversations ORDER BY id"),
              (Rows{{"ai_employee", "en", "NULL"}, {"conv_1", "en", "NULL"}}));
}

TEST_F(Migrator, FailingScriptIsRolledBackAndLeavesThePreviousVersion) {
    auto list = first(3);
    // The first statement works and the second fails, so there is something to undo: without a
    // rollback the table half_done would stay behind.
    list.push_back({4, "half_done", "CREATE TABLE half_done (x INTEGER); INSERT INTO missing VALUES (1);",
                    MigrationKind::up});

    auto connection = open(list);
    ASSERT_FALSE(connection.ok());
    EXPECT_EQ(connection.error(), "Failed to apply migration 4 (half_done): no such table: missing");

    auto plain = reopen_plain();
    EXPECT_EQ(scalar(plain, "SELECT max(version) FROM _talvero_migrations"), "3");
    EXPECT_EQ(scalar(plain, "SELECT count(*) FROM sqlite_master WHERE name = 'half_done'"), "0");

    // The failure is not sticky: the real list carries on from version 3.
    auto applied = open_and_report(all);
    ASSERT_TRUE(applied.ok()) << applied.error();
    EXPECT_EQ(*applied, versions(4, 13));
}

TEST_F(Migrator, ChangedScriptRefusesToOpenAndAppliesNothing) {
    ASSERT_TRUE(open(first(9)).ok());
    // An added SQL comment does not change what the script does, but it changes the checksum, and
    // that alone must be enough to refuse. Index 2 holds version 3.
    std::string edited = std::string(all[2].sql) + "\n-- edited after release\n";
    auto changed = all;
    changed[2].sql = edited;

    auto connection = open(changed);
    ASSERT_FALSE(connection.ok());
    EXPECT_EQ(connection.error(),
              "The script of migration 3 (create_business_info_table) differs from the one applied to the "
              "database");
    ASSERT_TRUE(std::filesystem::exists(file));
    // Still 9 although the list goes on to 13, so the recorded scripts have to be compared before
    // any new one runs.
    EXPECT_EQ(recorded_max(), "9");
}

TEST_F(Migrator, RecordedVersionUnknownToTheProgramRefusesToOpen) {
    ASSERT_TRUE(open(all).ok());
    // Version 13 is recorded but absent from this list, the situation of an older program meeting
    // a newer database.
    auto connection = open(first(12));
    ASSERT_FALSE(connection.ok());
    EXPECT_EQ(connection.error(),
              "The database records migration 13, which this version of the program does not know");
    // A refusal must leave the user's database where it is.
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(Migrator, RefusesAListOutOfOrder) {
    // Index 1 holds version 2 and index 0 version 1, hence `1 follows 2` in the message.
    std::vector<Migration> list = {all[1], all[0]};
    auto connection = open(list);
    ASSERT_FALSE(connection.ok());
    EXPECT_EQ(connection.error(), "Migration versions must ascend: 1 follows 2");
}

TEST_F(Migrator, CreatesAMissingDirectoryForItsOwnerOnly) {
    auto nested = directory.path() / "config" / "com.brennic.Talvero" / "Talvero.db";
    // Two directory levels are missing here, so creating only the last one would not be enough.
    ASSERT_TRUE(open_database(nested, all).ok());
    EXPECT_TRUE(std::filesystem::is_regular_file(nested));
    // owner_all is mode 0700, and the comparison is exact: one permission bit for the group or
    // others fails it.
    EXPECT_EQ(std::filesystem::status(nested.parent_path()).permissions(), std::filesystem::perms::owner_all);
}

TEST_F(Migrator, ConnectionEnforcesForeignKeysWithoutRecursiveTriggers) {
    auto connection = open(all);
    ASSERT_TRUE(connection.ok()) << connection.error();
    // SQLite keeps both settings per connection and not in the file, so they are read from the
    // connection open_database returned; a plain one would say nothing about them.
    EXPECT_EQ(scalar(*connection, "PRAGMA foreign_keys"), "1");
    EXPECT_EQ(scalar(*connection, "PRAGMA recursive_triggers"), "0");
}

}  // namespace
}  // namespace talvero::db
