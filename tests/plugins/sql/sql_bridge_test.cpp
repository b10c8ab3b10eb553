/*
 * Runs an SqlBridge against a temporary directory and checks its answers: row counts, rows as
 * JSON, exact error texts and all-or-nothing batches. Every bridge call is asynchronous and
 * answers through a callback; the fixture's helpers turn that into a blocking call, so a test
 * reads from top to bottom. Creating the bridge only registers the database, while load opens the
 * file and applies the migrations, so statements need a load before them. The expected counts and
 * ids build on the rows those migrations seed, and a changed seed changes them.
 */
#include "plugins/sql/sql_bridge.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "db/migrations.hpp"
#include "support/temp_directory.hpp"

namespace talvero::plugins::sql {
namespace {

// Several expected texts spell this URL out as sqlite:Talvero.db, so a change of the constant has
// to be carried into them.
const std::string kUrl(db::kDatabaseUrl);

// GoogleTest builds a new fixture for each test, so each has its own directory and database, and
// ids start afresh.
class Bridge : public ::testing::Test {
protected:
    void SetUp() override {
        auto created = SqlBridge::create(directory.path(), {{kUrl, db::migrations()}});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // null bridge.
        ASSERT_TRUE(created.ok()) << created.error();
        bridge = std::move(created).value();
    }

    // Sends one request and waits for its answer.
    template <class Send>
    Result<Json> ask(Send send) {
        // The callback refers to this local promise, which works because get() keeps the function
        // from returning until the answer is in. The bridge must therefore call back for failures
        // too; a request left unanswered would block the test for good.
        std::promise<Result<Json>> answered;
        auto answer = answered.get_future();
        send([&answered](Result<Json> result) { answered.set_value(std::move(result)); });
        return answer.get();
    }
    // Only this helper takes a URL; execute, select and batch are fixed to kUrl, so tests of other
    // URLs call the bridge through ask.
    Result<Json> load(const std::string& url = kUrl) {
        return ask([&](Answer a) { bridge->load(url, std::move(a)); });
    }
    Result<Json> execute(const std::string& query, std::vector<Json> values = {}) {
        return ask([&](Answer a) { bridge->execute(kUrl, query, std::move(values), std::move(a)); });
    }
    Result<Json> select(const std::string& query, std::vector<Json> values = {}) {
        return ask([&](Answer a) { bridge->select(kUrl, query, std::move(values), std::move(a)); });
    }
    Result<Json> batch(std::vector<BatchStatement> statements) {
        return ask([&](Answer a) { bridge->batch(kUrl, std::move(statements), std::move(a)); });
    }
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves this helper only,
    // not the test that called it.
    void load_ok() {
        auto loaded = load();
        ASSERT_TRUE(loaded.ok()) << loaded.error();
    }
    // The id is the connection's last insert id, so an UPDATE or DELETE repeats the id of the
    // INSERT before it.
    static Json done(std::int64_t rows, std::int64_t id) {
        return {{"rowsAffected", rows}, {"lastInsertId", id}};
    }

    // Declared before the bridge and so destroyed after it: the bridge is gone before the
    // directory object goes.
    testing::TempDirectory directory;
    std::unique_ptr<SqlBridge> bridge;
};

TEST_F(Bridge, LoadCreatesTheMigratedFileInItsDirectoryAndIsIdempotent) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto loaded = load();
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        EXPECT_EQ(*loaded, kUrl);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(directory.path() / "Talvero.db"));
    // The migrations seed five integrations. Still finding five after the second load shows that
    // loading again did not seed them twice.
    EXPECT_EQ(*select("SELECT count(*) AS n FROM integrations"), Json::parse(R"([{"n":5}])"));
}

// The same path is given as a literal, a bound value, a concatenation, a blob, a subquery and a
// char() call. A refusal that depended on reading the file name out of the SQL text would miss
// some of these, so the bridge has to refuse the operation itself.
TEST_F(Bridge, StatementsReachNoOtherFileWhileTheMigrationsStillRun) {
    const std::filesystem::path elsewhere = directory.path() / "elsewhere.db";
    const std::string path = elsewhere.string();
    std::string hex;
    std::string codes;
    // Spells the path byte by byte for the blob and char() cases: "/t" becomes the hex digits 2f74
    // and the codes 47,116. The unsigned type keeps bytes above 127 from turning negative, which
    // would index outside kDigits.
    for (unsigned char c : path) {
        static constexpr char kDigits[] = "0123456789abcdef";
        hex += {kDigits[c >> 4], kDigits[c & 0xf]};
        codes += (codes.empty() ? "" : ",") + std::to_string(c);
    }
    const std::string head = path.substr(0, path.size() / 2);
    const std::string tail = path.substr(path.size() / 2);
    const std::string refused = "The SQL bridge reaches only the app's database: ";
    const std::string no_attach = refused + "ATTACH and VACUUM INTO are not allowed";
    // Sent while the load's migrations run: each waits its turn behind them and is refused all the same.
    std::promise<Result<Json>> loaded;
    // Calls the bridge directly because the load() helper would wait for the migrations to finish.
    // The answer is collected only after all the refusals.
    bridge->load(kUrl, [&loaded](Result<Json> result) { loaded.set_value(std::move(result)); });
    const struct {
        std::string query;
        std::vector<Json> values;
        std::string failure;
    } cases[] = {
        {"ATTACH DATABASE '" + path + "' AS other", {}, no_attach},
        {"ATTACH ? AS bound", {path}, no_attach},
        {"ATTACH '" + head + "' || '" + tail + "' AS joined", {}, no_attach},
        {"ATTACH x'" + hex + "' AS blob", {}, no_attach},
        {"ATTACH (SELECT '" + path + "') AS chosen", {}, no_attach},
        {"ATTACH char(" + codes + ") AS coded", {}, no_attach},
        {"ATTACH DATABASE ':memory:' AS memory", {}, no_attach},
        {"VACUUM INTO '" + path + "'", {}, no_attach},
        {"VACUUM INTO ?", {path}, no_attach},
        {"DETACH DATABASE other", {}, refused + "DETACH is not allowed"},
        {"SELECT load_extension('/tmp/x.so')", {}, refused + "load_extension is not allowed"},
    };
    for (const auto& c : cases) {
        auto ran = execute(c.query, c.values);
        ASSERT_FALSE(ran.ok()) << c.query;
        EXPECT_EQ(ran.error(), c.failure) << c.query;
    }
    // The UPDATE is valid on its own. The count of connected integrations further down must be 0,
    // which shows that nothing of it remained once the ATTACH beside it was refused.
    auto in_batch = batch({{"UPDATE integrations SET is_connected = 1", std::nullopt},
                           {"ATTACH DATABASE '" + path + "' AS other", std::nullopt}});
    ASSERT_FALSE(in_batch.ok());
    EXPECT_EQ(in_batch.error(), no_attach);
    ASSERT_TRUE(loaded.get_future().get().ok());
    // The prefix admits the side files SQLite keeps next to a database, such as those ending in
    // -wal, -shm or -journal, while an elsewhere.db would fail.
    for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
        EXPECT_TRUE(entry.path().filename().string().starts_with("Talvero.db")) << entry.path();
    }
    // The schema's own statements ran, and the database's own upkeep still does.
    EXPECT_EQ(*select("SELECT count(*) AS n FROM integrations"), Json::parse(R"([{"n":5}])"));
    EXPECT_EQ(*select("SELECT count(*) AS n FROM integrations WHERE is_connected = 1"),
              Json::parse(R"([{"n":0}])"));
    // SQLite attaches a temporary database of its own while a plain VACUUM rebuilds the file, so a
    // refusal of every attach without distinction would break this.
    EXPECT_TRUE(execute("VACUUM").ok());
}

TEST_F(Bridge, RefusesEveryUrlNotRegisteredWithoutTouchingTheDisk) {
    // A URL must match the registered one exactly: one trailing space, a missing scheme or a path
    // to a file of the same name is enough for refusal.
    for (const char* url : {"sqlite:Other.db", "sqlite:../Talvero.db", "sqlite:/tmp/Talvero.db",
                            "sqlite::memory:", "sqlite:Talvero.db ", "Talvero.db", ""}) {
        auto loaded = load(url);
        ASSERT_FALSE(loaded.ok()) << url;
        EXPECT_EQ(loaded.error(), std::string("Database URL not allowed: ") + url);
        // Nothing is loaded here, yet the answer is the URL refusal and not "is not loaded", so
        // registration is checked first.
        auto ran = ask([&](Answer a) { bridge->execute(url, "CREATE TABLE t (x)", {}, std::move(a)); });
        EXPECT_EQ(ran.error(), std::string("Database URL not allowed: ") + url);
    }
    // Also shows that SetUp's create made no file.
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

// The name is checked at registration, before any load. Both "sqlite:" with nothing behind it and
// ".." are refused although neither holds a slash.
TEST_F(Bridge, RegistrationTakesOnlyPlainFileNames) {
    for (const char* url :
         {"sqlite:../escape.db", "sqlite:/etc/x.db", "sqlite:a/b.db", "sqlite:", "sqlite:..", "postgres:x"}) {
        auto created = SqlBridge::create(directory.path(), {{url, {}}});
        ASSERT_FALSE(created.ok()) << url;
        EXPECT_EQ(created.error(), std::string("Database URL must be \"sqlite:\" and a file name: ") + url);
    }
}

// Follows one database through unloaded, loaded, closed and loaded again. Closing does not undo
// the registration, so a second load brings it back.
TEST_F(Bridge, StatementsNeedTheDatabaseLoadedAndNotClosed) {
    EXPECT_EQ(select("SELECT 1").error(), "Database sqlite:Talvero.db is not loaded");
    load_ok();
    EXPECT_TRUE(select("SELECT 1").ok());
    auto closed = ask([&](Answer a) { bridge->close(kUrl, std::move(a)); });
    ASSERT_TRUE(closed.ok());
    // A successful close carries no data and answers JSON null.
    EXPECT_EQ(*closed, nullptr);
    EXPECT_EQ(execute("DELETE FROM memories").error(), "Database sqlite:Talvero.db is not loaded");
    load_ok();
    EXPECT_TRUE(select("SELECT 1").ok());
}

TEST_F(Bridge, ExecuteCountsOnlyTheStatementsOwnRowsAndReportsTheInsertId) {
    load_ok();
    // The table starts empty, so the two inserts get the ids 1 and 2.
    EXPECT_EQ(*execute("INSERT INTO system_prompts (name, prompt) VALUES (?, ?)", {"A", "a"}), done(1, 1));
    EXPECT_EQ(*execute("INSERT INTO system_prompts (name, prompt) VALUES (?, ?)", {"B", "b"}), done(1, 2));
    // The trigger's own UPDATE of each row is not counted.
    EXPECT_EQ(execute("UPDATE system_prompts SET prompt = ?", {"new"})->at("rowsAffected"), 2);
    // No row has the id 99. A statement that matches nothing succeeds with a count of 0.
    EXPECT_EQ(execute("UPDATE system_prompts SET prompt = ? WHERE id = ?", {"x", 99})->at("rowsAffected"), 0);
    // A statement that changes no row does not repeat the count of the one before it.
    EXPECT_EQ(execute("CREATE TEMP TABLE scratch (x)")->at("rowsAffected"), 0);

    EXPECT_EQ(
        *execute("INSERT INTO conversations (id, title, created_at, updated_at) VALUES ('c', 't', 1, 1)"),
        done(1, 2));  // the rowid of the new conversation, after the seeded one
    EXPECT_EQ(execute("INSERT INTO messages (id, conversation_id, role, content, timestamp) "
                      "VALUES ('m', 'c', 'user', 'hi', 5)")
                  ->at("rowsAffected"),
              1);
}

TEST_F(Bridge, SelectAnswersRowsKeyedByColumnWithSqliteTypes) {
    load_ok();
    // The later columns are the edge cases. 9007199254740993 is 2^53 + 1, which a double cannot
    // hold, so it shows that integers are not passed through one. The byte ff is not valid UTF-8
    // and comes back as the replacement character U+FFFD. 1e999 overflows to infinity, which JSON
    // cannot express, and becomes null.
    auto rows = select(
        "SELECT ? AS text, ? AS integer, ? AS real, ? AS absent, x'00ff10' AS blob, 9007199254740993 AS big, "
        "CAST(x'61ff62' AS TEXT) AS broken, 1e999 AS infinite",
        {"Grüße 🎉", 42, 2.5, nullptr});
    ASSERT_TRUE(rows.ok()) << rows.error();
    const Json& row = rows->at(0);
    EXPECT_EQ(row.at("text"), "Grüße 🎉");
    EXPECT_EQ(row.at("integer"), 42);
    EXPECT_EQ(row.at("real"), 2.5);
    EXPECT_TRUE(row.at("absent").is_null());
    EXPECT_EQ(row.at("blob"), Json::parse("[0,255,16]"));
    EXPECT_EQ(row.at("big"), 9007199254740993LL);
    // The literal is split because a hex escape takes every hex digit that follows: in one piece,
    // the final b would be read as part of \xBD.
    EXPECT_EQ(row.at("broken"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_TRUE(row.at("infinite").is_null());
    // Keys must come in the order of the SELECT list. A sorted object would start with "absent".
    std::vector<std::string> order;
    for (const auto& [key, value] : row.items()) order.push_back(key);
    EXPECT_EQ(order, (std::vector<std::string>{"text", "integer", "real", "absent", "blob", "big", "broken",
                                               "infinite"}));

    // No matching row gives an empty array, not null and not an error.
    EXPECT_EQ(*select("SELECT id FROM integrations WHERE id = ?", {"nobody"}), Json::array());
}

TEST_F(Bridge, FailuresAnswerSqliteMessageOrAClearRefusal) {
    load_ok();
    struct Case {
        std::string query;
        std::vector<Json> values;
        std::string error;
    };
    // The constraint, syntax and missing-table cases expect SQLite's own text; the others expect
    // the bridge's. Values are counted from 1, so an array in second place is reported as "Value
    // 2", and two placeholders with one value read "takes 2 values, but 1 were given".
    const Case cases[] = {
        {"INSERT INTO messages (id, conversation_id, role, content, timestamp) VALUES (?, ?, ?, ?, ?)",
         {"m", "ai_employee", "tool", "x", 1},
         "CHECK constraint failed: role IN ('user', 'assistant', 'system')"},
        {"SELEC 1", {}, "near \"SELEC\": syntax error"},
        {"SELECT * FROM nowhere", {}, "no such table: nowhere"},
        {"   -- nothing\n", {}, "The SQL text holds no statement"},
        {"SELECT ?, ?", {1}, "The query takes 2 values, but 1 were given"},
        {"SELECT 1", {1}, "The query takes 0 values, but 1 were given"},
        {"SELECT ?",
         {true},
         "Value 1 is of type boolean; only texts, numbers and null can be bound (flags as 1 or 0, JSON as "
         "text)"},
        {"SELECT ?, ?",
         {1, Json::array({"a"})},
         "Value 2 is of type array; only texts, numbers and null can be bound (flags as 1 or 0, JSON as "
         "text)"},
        {"DELETE FROM memories; DELETE FROM products",
         {},
         "The query holds more than one statement; send them one by one or as a batch"},
    };
    for (const Case& c : cases) {
        auto ran = execute(c.query, c.values);
        ASSERT_FALSE(ran.ok()) << c.query;
        EXPECT_EQ(ran.error(), c.error) << c.query;
    }
    // Trailing separators and comments are no second statement.
    EXPECT_TRUE(execute("DELETE FROM memories; -- all of them\n;/* done */").ok());
}

TEST_F(Bridge, BatchRunsAllOrNothing) {
    load_ok();
    const std::string insert =
        "INSERT INTO conversations (id, title, created_at, updated_at) VALUES (?, ?, 1, 1)";
    auto answered = batch({{insert, std::vector<Json>{"a", "A"}},
                           {"UPDATE conversations SET title = ? WHERE id = ?", std::vector<Json>{"AA", "a"}},
                           {"DELETE FROM integrations WHERE id = 'gmail'", std::nullopt}});
    ASSERT_TRUE(answered.ok()) << answered.error();
    // The new conversation gets rowid 2, after the seeded one. The UPDATE and the DELETE insert
    // nothing, so they repeat that 2 beside their own count of 1.
    EXPECT_EQ(*answered, Json::array({done(1, 2), done(1, 2), done(1, 2)}));

    // The third statement breaks the NOT NULL rule on title after two statements that work by
    // themselves. Undoing the batch must bring back the integrations and drop "b", and "d" must
    // not appear either.
    auto failed = batch({{insert, std::vector<Json>{"b", "B"}},
                         {"DELETE FROM integrations", std::nullopt},
                         {insert, std::vector<Json>{"c", nullptr}},
                         {insert, std::vector<Json>{"d", "D"}}});
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "NOT NULL constraint failed: conversations.title");
    EXPECT_EQ(*select("SELECT id FROM conversations ORDER BY id"),
              Json::parse(R"([{"id":"a"},{"id":"ai_employee"}])"));
    // Five seeded integrations less the gmail row that the first batch deleted. A count of 0 would
    // mean the failed batch's DELETE had survived.
    EXPECT_EQ(select("SELECT count(*) AS n FROM integrations")->at(0).at("n"), 4);

    // Nothing of the failed batch stays open: the next statement commits on its own.
    EXPECT_TRUE(execute(insert, {"e", "E"}).ok());
    // A batch without statements succeeds.
    EXPECT_TRUE(batch({}).ok());
}

TEST_F(Bridge, AnswersAMultiMegabyteSelectWhole) {
    load_ok();
    // 64 KiB in each of 100 rows makes 6,553,600 bytes of text, above the 6 MiB (6,291,456 bytes)
    // checked below.
    std::string content(64 * 1024, 'x');
    ASSERT_TRUE(
        execute("INSERT INTO conversations (id, title, created_at, updated_at) VALUES ('c', 't', 1, 1)")
            .ok());
    std::vector<BatchStatement> inserts;
    for (int i = 0; i < 100; ++i) {
        inserts.push_back(
            {"INSERT INTO messages (id, conversation_id, role, content, timestamp) "
             "VALUES (?, 'c', 'assistant', ?, ?)",
             std::vector<Json>{"m" + std::to_string(i), content + std::to_string(i), i}});
    }
    ASSERT_TRUE(batch(std::move(inserts)).ok());

    auto rows = select("SELECT id, content FROM messages ORDER BY timestamp");
    ASSERT_TRUE(rows.ok()) << rows.error();
    ASSERT_EQ(rows->size(), 100u);
    EXPECT_GT(rows->dump().size(), 6u * 1024 * 1024);
    // The timestamps put row 99 last, and its number at the very end of the text shows that the
    // row was not cut short.
    EXPECT_EQ(rows->at(99).at("content"), content + "99");
}

TEST_F(Bridge, AnswersFromTheDatabaseThreadNotTheCaller) {
    load_ok();
    std::promise<std::thread::id> answered_on;
    // Bypasses ask, which passes on the result but not the thread it arrived on. The callback runs
    // on the bridge's thread, so one that blocks holds that thread up.
    bridge->select(kUrl, "SELECT 1", {},
                   [&](Result<Json>) { answered_on.set_value(std::this_thread::get_id()); });
    EXPECT_NE(answered_on.get_future().get(), std::this_thread::get_id());
}

}  // namespace
}  // namespace talvero::plugins::sql
