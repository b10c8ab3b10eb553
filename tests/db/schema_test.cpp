// The schema as the stores rely on it, on a real database file brought to the last version.
#include <gtest/gtest.h>

#include <string>

#include "db/migrations.hpp"
#include "db/open_database.hpp"
#include "db/sql_rows.hpp"
#include "support/temp_directory.hpp"

namespace talvero::db {
namespace {

using testing::Rows;
using testing::rows;
using testing::run;
using testing::scalar;

// A time column holds "now" in milliseconds (not seconds, not a stale value).
constexpr const char* kNowInMilliseconds = " BETWEEN (unixepoch() - 60) * 1000 AND (unixepoch() + 60) * 1000";

// gtest builds a new fixture object for each test, so each test opens its own database under its
// own TempDirectory object and can insert the same short ids as its neighbours without a clash.
class Schema : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps gtest from running the test body, so a body may use *db
    // without checking it. The optional is there because a connection can be had only from
    // open_database, after the fixture has been constructed.
    void SetUp() override {
        auto opened = open_database(directory.path() / "Talvero.db", migrations());
        ASSERT_TRUE(opened.ok()) << opened.error();
        db.emplace(std::move(opened).value());
    }

    // The ASSERT returns from this helper alone. The test goes on after a failed statement, so
    // later mismatches in the same test may just follow from the first one reported.
    void exec(const std::string& sql) { ASSERT_EQ(run(*db, sql), "") << sql; }
    std::string count(const std::string& table) { return scalar(*db, "SELECT count(*) FROM " + table); }
    // The comparison is done in SQL and yields 1 or 0. With the clock at 1000 seconds the range
    // runs from 940000 to 1060000, so a value of 1000 left in seconds fails. A NULL column gives
    // "NULL" and a missing row gives "", and both count as false. The arguments are pasted into
    // the SQL as they are, so a text in the condition must bring its own quotes.
    bool is_now(const std::string& table, const std::string& column, const std::string& where) {
        return scalar(*db, "SELECT " + column + kNowInMilliseconds + " FROM " + table + " WHERE " + where) ==
               "1";
    }

    // Members are destroyed in reverse order, so the connection is closed before the directory
    // object goes. Keep the directory declared first.
    testing::TempDirectory directory;
    std::optional<Connection> db;
};

// Pins the complete set of names, so a migration that adds, drops or renames an index, table or
// trigger must change this list too.
TEST_F(Schema, CreatesEveryTableIndexAndTrigger) {
    // Vectors compare in order, and the query sorts by type and then name. A new entry therefore
    // belongs at its sorted place within its type, not at the end.
    Rows expected = {
        {"index", "idx_call_analytics_call_date"},
        {"index", "idx_call_analytics_conversation_id"},
        {"index", "idx_call_analytics_outcome"},
        {"index", "idx_call_sessions_product_id"},
        {"index", "idx_call_sessions_result_tag"},
        {"index", "idx_call_sessions_started_at"},
        {"index", "idx_competitors_is_enabled"},
        {"index", "idx_competitors_product_id"},
        {"index", "idx_conversations_product_id"},
        {"index", "idx_conversations_updated_at"},
        {"index", "idx_memories_conversation"},
        {"index", "idx_memories_created"},
        {"index", "idx_memories_importance"},
        {"index", "idx_messages_conversation_id"},
        {"index", "idx_messages_conversation_role"},
        {"index", "idx_messages_conversation_timestamp"},
        {"index", "idx_messages_timestamp"},
        {"index", "idx_objections_is_enabled"},
        {"index", "idx_objections_product_id"},
        {"index", "idx_product_rag_product"},
        {"index", "idx_product_rag_source"},
        {"index", "idx_products_is_archived"},
        {"index", "idx_products_is_default"},
        {"index", "idx_rag_sources_active"},
        {"index", "idx_system_prompts_name"},
        {"table", "business_info"},
        {"table", "call_analytics"},
        {"table", "call_sessions"},
        {"table", "conversations"},
        {"table", "integrations"},
        {"table", "memories"},
        {"table", "memories_fts"},
        {"table", "messages"},
        {"table", "playbook_competitors"},
        {"table", "playbook_objections"},
        {"table", "product_rag_links"},
        {"table", "products"},
        {"table", "rag_sources"},
        {"table", "system_prompts"},
        {"trigger", "business_info_updated_at"},
        {"trigger", "call_sessions_updated_at"},
        {"trigger", "competitors_updated_at"},
        {"trigger", "integrations_updated_at"},
        {"trigger", "memories_ad"},
        {"trigger", "memories_ai"},
        {"trigger", "memories_au"},
        {"trigger", "objections_updated_at"},
        {"trigger", "products_updated_at"},
        {"trigger", "rag_sources_updated_at"},
        {"trigger", "update_conversation_timestamp_on_message_insert"},
        {"trigger", "update_conversation_timestamp_on_message_update"},
        {"trigger", "update_system_prompts_timestamp"},
    };
    // An underscore in LIKE matches any single character, so it is escaped, with the backslash
    // doubled for C++. The filters drop SQLite's own objects, the shadow tables that full-text
    // search keeps under memories_fts_, and the migration table. The table memories_fts itself has
    // no underscore after its name and stays in the result.
    EXPECT_EQ(rows(*db,
                   "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                   "AND name NOT LIKE 'memories\\_fts\\_%' ESCAPE '\\' AND name <> '_talvero_migrations' "
                   "ORDER BY type, name"),
              expected);
    // A notnull of 0 means the column accepts NULL. The default comes back as SQL source text,
    // which is why en keeps its quotes, while a column with no default reports NULL. The rows
    // arrive in the order of the table's columns.
    EXPECT_EQ(rows(*db,
                   "SELECT name, \"notnull\", dflt_value FROM pragma_table_info('conversations') "
                   "WHERE name IN ('language', 'product_id')"),
              (Rows{{"language", "0", "'en'"}, {"product_id", "0", "NULL"}}));
}

// Checks the seeded tables value by value and then the others for emptiness, so a migration that
// leaves extra rows behind shows up here.
TEST_F(Schema, NewDatabaseHoldsOnlyTheSeedRows) {
    EXPECT_EQ(rows(*db,
                   "SELECT id, company_name, industry, website, description, target_customer, value_prop, "
                   "company_size FROM business_info"),
              (Rows{{"default", "", "", "", "", "", "", ""}}));
    // This table counts in milliseconds, unlike the seeded conversation below, so the two need
    // different checks.
    EXPECT_TRUE(is_now("business_info", "created_at", "id = 'default'"));
    // Sorting by rowid follows the order in which the rows went in. Sorting by id would put gmail
    // first and hide a change in the seed order.
    EXPECT_EQ(rows(*db,
                   "SELECT id, display_name, is_connected, metadata, keychain_key, connected_at, "
                   "last_synced_at FROM integrations ORDER BY rowid"),
              (Rows{{"hubspot", "HubSpot", "0", "NULL", "NULL", "NULL", "NULL"},
                    {"salesforce", "Salesforce", "0", "NULL", "NULL", "NULL", "NULL"},
                    {"gmail", "Gmail", "0", "NULL", "NULL", "NULL", "NULL"},
                    {"outlook", "Outlook", "0", "NULL", "NULL", "NULL", "NULL"},
                    {"pipedrive", "Pipedrive", "0", "NULL", "NULL", "NULL", "NULL"}}));
    // The companion conversation starts with times in seconds.
    EXPECT_EQ(rows(*db,
                   "SELECT id, title, language, product_id, created_at = updated_at, "
                   "abs(created_at - unixepoch()) < 60 FROM conversations"),
              (Rows{{"ai_employee", "AI Employee", "en", "NULL", "1", "1"}}));
    // The three tables with seed rows are compared above and are left out of this list.
    for (const char* table :
         {"system_prompts", "messages", "products", "call_sessions", "playbook_objections",
          "playbook_competitors", "memories", "rag_sources", "product_rag_links", "call_analytics"}) {
        EXPECT_EQ(count(table), "0") << table;
    }
}

// Two things are checked for each table: that a written updated_at is replaced by the current
// time, and whether the trigger finds its row by the id before or after the update.
TEST_F(Schema, UpdatedAtTriggersOverrideTheWrittenValueAndMatchTheirRow) {
    struct Case {
        const char* table;
        const char* insert;  // null when the row is seeded
        const char* id;
        // False where the trigger looks for the id the row had before the update, true where it
        // looks for the one it has afterwards. The two differ only when an update changes the id
        // itself.
        bool matches_new_id;
    };
    // The inserts name few columns and leave the rest to the schema, so a new required column
    // without a default makes them fail. Of these tables, rag_sources alone has a trigger that
    // follows the new id.
    const Case cases[] = {
        {"business_info", nullptr, "default", false},
        {"integrations", nullptr, "hubspot", false},
        {"products", "INSERT INTO products (id) VALUES ('p')", "p", false},
        {"call_sessions", "INSERT INTO call_sessions (id, started_at) VALUES ('s', 1)", "s", false},
        {"playbook_objections", "INSERT INTO playbook_objections (id) VALUES ('o')", "o", false},
        {"playbook_competitors", "INSERT INTO playbook_competitors (id) VALUES ('c')", "c", false},
        {"rag_sources",
         "INSERT INTO rag_sources (id, title, description, source_type, source_value) "
         "VALUES ('r', 't', 'd', 'url', 'https://example.com')",
         "r", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const std::string table = c.table;
        const std::string id = c.id;
        if (c.insert) exec(c.insert);
        // The inserts above give no created_at, so for those rows the value comes from the schema,
        // and it must be in milliseconds.
        EXPECT_TRUE(is_now(table, "created_at", "id = '" + id + "'"));

        // The value 1 lies far outside the accepted range, so the next check passes only if the
        // trigger has replaced it.
        exec("UPDATE " + table + " SET updated_at = 1 WHERE id = '" + id + "'");
        EXPECT_TRUE(is_now(table, "updated_at", "id = '" + id + "'"));

        // Renaming the row tells which id the trigger looks up: the old one finds nothing any more.
        exec("UPDATE " + table + " SET id = 'renamed', updated_at = 1 WHERE id = '" + id + "'");
        // A trigger that looks for the old id finds no row after the rename, so the written 1
        // stays. One that looks for the new id finds the row and puts the current time over the 1.
        if (c.matches_new_id) {
            EXPECT_TRUE(is_now(table, "updated_at", "id = 'renamed'"));
        } else {
            EXPECT_EQ(scalar(*db, "SELECT updated_at FROM " + table + " WHERE id = 'renamed'"), "1");
        }
    }
}

// This trigger behaves differently from those in the test above: an updated_at that the statement
// changes itself is kept, and the time is refreshed when the statement changes something else.
TEST_F(Schema, SystemPromptTriggerRefreshesOnlyWhenTheUpdateLeavesUpdatedAtAlone) {
    exec("INSERT INTO system_prompts (name, prompt) VALUES ('Coach', 'Be brief')");
    // The insert gave no id, so SQLite numbers the first row 1, and the updates below rely on
    // that.
    EXPECT_EQ(scalar(*db, "SELECT id FROM system_prompts"), "1");
    // The datetime function returns text such as 2000-01-01 00:00:00. The column equals its own
    // conversion only if it already holds that form, so a count in milliseconds would fail here.
    EXPECT_EQ(scalar(*db, "SELECT created_at = datetime(created_at) FROM system_prompts"), "1");

    // Besides showing that a written time is kept, this moves it far into the past. Without that
    // step the next check could pass on the time left by the insert.
    exec("UPDATE system_prompts SET updated_at = '2000-01-01 00:00:00' WHERE id = 1");
    EXPECT_EQ(scalar(*db, "SELECT updated_at FROM system_prompts"), "2000-01-01 00:00:00");

    exec("UPDATE system_prompts SET prompt = 'Be briefer' WHERE id = 1");
    // Texts in this form sort in time order, so BETWEEN works on them directly.
    EXPECT_EQ(scalar(*db,
                     "SELECT updated_at BETWEEN datetime('now', '-60 seconds') AND datetime('now') "
                     "FROM system_prompts"),
              "1");
}

// The conversation takes over the timestamp of the message written last, even when it is lower
// than the one it holds.
TEST_F(Schema, MessageWritesSetTheConversationTimeAndDeletesLeaveIt) {
    // Starting at 5000 with a first message at 3000 tells a plain copy from a maximum, which would
    // stay at 5000.
    exec("INSERT INTO conversations (id, title, created_at, updated_at) VALUES ('c', 'Call', 1000, 5000)");
    // Queries the database at every call, so each check sees the effect of the statement just
    // before it.
    auto updated_at = [this] { return scalar(*db, "SELECT updated_at FROM conversations WHERE id = 'c'"); };

    exec(
        "INSERT INTO messages (id, conversation_id, role, content, timestamp) VALUES ('m1', 'c', 'user', "
        "'hi', 3000)");
    EXPECT_EQ(updated_at(), "3000");  // older than before, copied all the same
    exec("UPDATE messages SET timestamp = 7000 WHERE id = 'm1'");
    EXPECT_EQ(updated_at(), "7000");
    // Takes the time from 7000 down to 6000, so the value expected after the delete differs from
    // each of the earlier ones.
    exec(
        "INSERT INTO messages (id, conversation_id, role, content, timestamp) VALUES ('m2', 'c', "
        "'assistant', "
        "'yes', 6000)");
    exec("DELETE FROM messages");
    EXPECT_EQ(updated_at(), "6000");
}

// Messages and analyses go through foreign keys, as no trigger in the list above does it. SQLite
// enforces those only on a connection that has them switched on, so this also depends on how
// open_database sets up the connection.
TEST_F(Schema, DeletingAConversationTakesItsMessagesAndAnalysisButNotItsMemories) {
    exec("INSERT INTO conversations (id, title, created_at, updated_at) VALUES ('c', 'Call', 1, 1)");
    exec(
        "INSERT INTO messages (id, conversation_id, role, content, timestamp) VALUES ('m', 'c', 'user', 'x', "
        "1)");
    exec(
        "INSERT INTO call_analytics (id, conversation_id, call_date, created_at, updated_at) "
        "VALUES ('a', 'c', 1, 1, 1)");
    exec("INSERT INTO memories (id, content, source_conversation_id) VALUES ('mem', 'Budget is tight', 'c')");

    exec("DELETE FROM conversations WHERE id = 'c'");
    EXPECT_EQ(count("messages"), "0");
    EXPECT_EQ(count("call_analytics"), "0");
    // The join needs both the memory row and its entry in the full-text index, so one query shows
    // that both are still there. Matching ignores case, so budget finds Budget.
    EXPECT_EQ(scalar(*db,
                     "SELECT m.id FROM memories m JOIN memories_fts f ON m.rowid = f.rowid "
                     "WHERE memories_fts MATCH 'budget'"),
              "mem");
}

// The link table follows both of its parents, while other rows that name a product keep its id
// after the product is gone.
TEST_F(Schema, DeletingAProductOrSourceTakesOnlyTheirLinks) {
    exec("INSERT INTO products (id) VALUES ('p1'), ('p2')");
    exec(
        "INSERT INTO rag_sources (id, title, description, source_type, source_value) VALUES "
        "('r1', 't', 'd', 'url', 'https://example.com'), ('r2', 't', 'd', 'file', '/tmp/doc.md')");
    // The product p1 is linked to both sources and r2 to both products. Deleting p1 must leave
    // exactly the link from p2 to r2, which the later delete of r2 then removes.
    exec(
        "INSERT INTO product_rag_links (product_id, rag_source_id, purpose) VALUES "
        "('p1', 'r1', 'general'), ('p1', 'r2', 'pricing'), ('p2', 'r2', 'general')");
    exec("INSERT INTO playbook_objections (id, product_id) VALUES ('o', 'p1')");
    exec("INSERT INTO playbook_competitors (id, product_id) VALUES ('c', 'p1')");
    exec("INSERT INTO call_sessions (id, started_at, product_id) VALUES ('s', 1, 'p1')");
    exec(
        "INSERT INTO conversations (id, title, created_at, updated_at, product_id) VALUES ('conv', 't', 1, "
        "1, 'p1')");

    exec("DELETE FROM products WHERE id = 'p1'");
    // No link was given an is_primary, so the 0 is the column's default.
    EXPECT_EQ(rows(*db, "SELECT product_id, rag_source_id, is_primary FROM product_rag_links"),
              (Rows{{"p2", "r2", "0"}}));
    // All four rows still name p1, so the delete was neither refused nor passed on, and the column
    // was not cleared. The conversation is picked by id because the seeded one is in the same
    // table and names no product.
    EXPECT_EQ(rows(*db,
                   "SELECT (SELECT product_id FROM playbook_objections), (SELECT product_id FROM "
                   "playbook_competitors), (SELECT product_id FROM call_sessions), (SELECT product_id FROM "
                   "conversations WHERE id = 'conv')"),
              (Rows{{"p1", "p1", "p1", "p1"}}));

    // Removes the last link from its other side. The one product left is p2, which must outlive
    // its source.
    exec("DELETE FROM rag_sources WHERE id = 'r2'");
    EXPECT_EQ(count("product_rag_links"), "0");
    EXPECT_EQ(count("products"), "1");
}

// The expected texts are SQLite's own and quote a CHECK as the schema spells it, so rewording a
// constraint changes them even when its meaning stays the same.
TEST_F(Schema, ConstraintsRefuseBadRowsWithSqliteMessages) {
    exec("INSERT INTO conversations (id, title, created_at, updated_at) VALUES ('c', 't', 1, 1)");
    exec("INSERT INTO products (id) VALUES ('p')");
    exec(
        "INSERT INTO rag_sources (id, title, description, source_type, source_value) VALUES ('r', 't', 'd', "
        "'url', "
        "'u')");
    // This link and the analysis below exist so that the two UNIQUE cases have something to
    // collide with.
    exec("INSERT INTO product_rag_links (product_id, rag_source_id) VALUES ('p', 'r')");
    exec(
        "INSERT INTO call_analytics (id, conversation_id, call_date, created_at, updated_at) VALUES "
        "('a', 'c', 1, 1, 1)");
    struct Case {
        const char* sql;
        const char* error;  // "" when the row is accepted
    };
    // The cases share one database and run in order. A refused row leaves its id free, so a2 and s
    // can be tried again with a valid value, but an accepted row stays for the cases after it. The
    // a2 rows use the seeded conversation because c already has its one analysis. Note the two
    // spellings: outcome takes follow_up, result_tag takes followup. The NULL id is worth a case
    // because SQLite lets a text primary key be NULL unless the column is declared NOT NULL.
    const Case cases[] = {
        {"INSERT INTO messages (id, conversation_id, role, content, timestamp) VALUES ('m', 'c', 'tool', '', "
         "1)",
         "CHECK constraint failed: role IN ('user', 'assistant', 'system')"},
        {"INSERT INTO rag_sources (id, title, description, source_type, source_value) VALUES ('r2', 't', "
         "'d', "
         "'folder', 'v')",
         "CHECK constraint failed: source_type IN ('url', 'file')"},
        {"INSERT INTO call_analytics (id, conversation_id, call_date, created_at, updated_at, outcome) "
         "VALUES "
         "('a2', 'ai_employee', 1, 1, 1, 'followup')",
         "CHECK constraint failed: outcome IN ('won', 'lost', 'follow_up', 'no_decision', 'unknown')"},
        {"INSERT INTO call_analytics (id, conversation_id, call_date, created_at, updated_at, outcome) "
         "VALUES "
         "('a2', 'ai_employee', 1, 1, 1, 'follow_up')",
         ""},
        {"INSERT INTO call_sessions (id, started_at, result_tag) VALUES ('s', 1, 'follow_up')",
         "CHECK constraint failed: result_tag IN ('won', 'lost', 'followup', 'unknown')"},
        {"INSERT INTO call_sessions (id, started_at, result_tag) VALUES ('s', 1, 'followup')", ""},
        {"INSERT INTO product_rag_links (product_id, rag_source_id) VALUES ('p', 'r')",
         "UNIQUE constraint failed: product_rag_links.product_id, product_rag_links.rag_source_id"},
        {"INSERT INTO call_analytics (id, conversation_id, call_date, created_at, updated_at) VALUES "
         "('a3', 'c', 1, 1, 1)",
         "UNIQUE constraint failed: call_analytics.conversation_id"},
        {"INSERT INTO products (id) VALUES (NULL)", "NOT NULL constraint failed: products.id"},
        {"INSERT INTO messages (id, conversation_id, role, content, timestamp) VALUES ('m', 'gone', 'user', "
         "'', 1)",
         "FOREIGN KEY constraint failed"},
        {"INSERT INTO call_analytics (id, conversation_id, call_date, created_at, updated_at) VALUES "
         "('a4', 'gone', 1, 1, 1)",
         "FOREIGN KEY constraint failed"},
        {"INSERT INTO product_rag_links (product_id, rag_source_id) VALUES ('gone', 'r')",
         "FOREIGN KEY constraint failed"},
        {"INSERT INTO product_rag_links (product_id, rag_source_id) VALUES ('p', 'gone')",
         "FOREIGN KEY constraint failed"},
    };
    for (const Case& c : cases) {
        // An accepted row also answers with a text, the empty one, so one comparison serves both
        // kinds of case.
        EXPECT_EQ(run(*db, c.sql), c.error) << c.sql;
    }
}

TEST_F(Schema, FullTextIndexFollowsMemoriesThroughInsertUpdateAndDelete) {
    // Returns the ids of the matching memories in sorted order. The words land inside a quoted SQL
    // text, so they may hold full-text operators such as OR and AND, but no apostrophe.
    auto found = [this](const std::string& words) {
        return rows(*db,
                    "SELECT m.id FROM memories m JOIN memories_fts f ON m.rowid = f.rowid "
                    "WHERE memories_fts MATCH '" +
                        words + "' ORDER BY m.id");
    };
    // No conversation c exists in this test, and the insert is still accepted:
    // source_conversation_id is not held to an existing conversation.
    exec(
        "INSERT INTO memories (id, content, source_conversation_id, tags, importance) VALUES "
        "('m1', 'Customer asked about discounts', 'c', '[\"pricing\",\"budget\"]', 3), "
        "('m2', 'Decision expected next quarter', 'c', '[\"timeline\"]', 1)");
    // The word pricing occurs only in the tags of m1, so the index must cover tags as well as
    // content. The brackets and quotes of the JSON text do not get in the way of a match.
    EXPECT_EQ(found("pricing"), (Rows{{"m1"}}));
    EXPECT_EQ(found("discounts OR timeline"), (Rows{{"m1"}, {"m2"}}));

    // Changes both indexed columns at once. The checks that follow look for one old word from
    // each, which must be gone, and one new word from each.
    exec("UPDATE memories SET tags = '[\"legal\"]', content = 'Needs a security review' WHERE id = 'm1'");
    EXPECT_EQ(found("pricing"), Rows{});
    EXPECT_EQ(found("discounts"), Rows{});
    // AND needs both words in the same memory, here legal from the tags and security from the
    // content.
    EXPECT_EQ(found("legal AND security"), (Rows{{"m1"}}));

    exec("DELETE FROM memories WHERE id = 'm2'");
    EXPECT_EQ(found("timeline OR quarter"), Rows{});
    // The entry of m1 must survive the removal of its neighbour.
    EXPECT_EQ(found("review"), (Rows{{"m1"}}));
}

}  // namespace
}  // namespace talvero::db
