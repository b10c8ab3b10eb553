// The SQL bridge plugin as the pages reach it: a headless application with the plugin registered, calls
// dispatched by name from a window, outcomes as the channel would hand them to the page.
#include "plugins/sql/sql_plugin.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <future>
#include <string>
#include <vector>

#include "db/migrations.hpp"
#include "framework/app_handle.hpp"
#include "framework/builder.hpp"
#include "framework/headless_event_loop.hpp"
#include "framework/memory_window_system.hpp"
#include "support/temp_directory.hpp"

namespace talvero::plugins::sql {
namespace {

using framework::ReplyOutcome;

// Names the directory under the configuration home that holds the database. The context and
// database_file() must use the same value, or the tests look for the file in the wrong place.
constexpr const char* kIdentifier = "com.brennic.Talvero";
const std::string kUrl(db::kDatabaseUrl);

// The grants of the permission tables as far as the bridge goes: the main window may call it.
class MainWindowMayUseSql final : public framework::Authority {
public:
    // Empty scopes mean the call is allowed, nullopt that it is refused.
    std::optional<framework::CommandScopes> check(std::string_view full_name, std::string_view window_label,
                                                  bool local_origin) const override {
        // The bar in the prefix keeps out a plugin whose name merely begins with sql. The command
        // after it is not examined, so an unknown one such as plugin:sql|vacuum passes here and is
        // answered as not found.
        if (local_origin && window_label == "main" && full_name.starts_with("plugin:sql|")) {
            return framework::CommandScopes{};
        }
        return std::nullopt;
    }
};

// The window comes last and has a default, so a call names it only when it is sent from somewhere
// other than main.
struct Call {
    std::string name;
    Json args;
    std::string window = "main";
};

class SqlPluginApp : public ::testing::Test {
protected:
    // Must happen before run() starts the application, so that the database lands in the temporary
    // directory.
    void SetUp() override { setenv("XDG_CONFIG_HOME", config_home.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    std::filesystem::path database_file() const { return config_home.path() / kIdentifier / "Talvero.db"; }

    // Starts the application with the plugin, sends the calls one after another once it runs, and answers
    // their outcomes ({"resolved": value} or {"rejected": error}); or the start's failure.
    Result<std::vector<Json>> run(std::vector<Call> calls, std::vector<db::Migration> migrations) {
        // The setup function fills this by reference while builder.run is under way, so it has to
        // live outside that function. It is returned only when the run succeeded.
        std::vector<Json> outcomes;
        framework::Builder builder;
        // The second list names the databases to load while the plugin starts. That is why tests
        // can query without a load call first, and why a broken migration fails the start itself.
        builder.plugin(
            std::make_unique<SqlPlugin>(std::vector<DatabaseRegistration>{{kUrl, std::move(migrations)}},
                                        std::vector<std::string>{kUrl}));
        builder.setup([&](const framework::AppHandle& app) -> Result<void> {
            // Preloading happens while the plugins start: the schema is there before any page runs.
            EXPECT_TRUE(std::filesystem::exists(database_file()));
            // Each call is answered before the next is sent, so later calls can rely on what
            // earlier ones wrote.
            for (Call& call : calls) {
                std::promise<ReplyOutcome> answered;
                auto outcome = answered.get_future();
                framework::Reply reply(call.name,
                                       [&answered](ReplyOutcome o) { answered.set_value(std::move(o)); });
                app.dispatch(
                    framework::CommandCall{call.name, std::move(call.args), call.window, true, reply});
                // Blocks the thread that runs the setup function. The answer must therefore come
                // during the dispatch or from another thread; one that waited for this thread
                // would never arrive.
                ReplyOutcome answer = outcome.get();
                outcomes.push_back(Json{{answer.success ? "resolved" : "rejected", answer.value}});
            }
            // Asks the application to end once the last call is answered, so that builder.run can
            // return.
            app.exit(0);
            return {};
        });
        framework::Context context;
        context.identifier = kIdentifier;
        context.product_name = "Talvero";
        context.authority = std::make_shared<MainWindowMayUseSql>();
        auto ran =
            builder.run(std::move(context),
                        framework::Platform{std::make_shared<framework::HeadlessEventLoop>(), windows});
        // A failed start comes back as an error instead of a list of outcomes; the tests compare
        // its text.
        if (!ran) return error(ran.error());
        return outcomes;
    }

    static Json ok(Json value) { return {{"resolved", std::move(value)}}; }
    static Json failed(std::string text) { return {{"rejected", std::move(text)}}; }

    testing::TempDirectory config_home;
    // The application shares this window system, so a test can still read the dialogs shown after
    // the run is over.
    std::shared_ptr<framework::MemoryWindowSystem> windows =
        std::make_shared<framework::MemoryWindowSystem>();
};

TEST_F(SqlPluginApp, AnswersEachCommandInTheShapesThePagesRead) {
    const std::string insert = "INSERT INTO system_prompts (name, prompt) VALUES (?, ?)";
    // The calls share one database and build on each other, so their order matters. The load comes
    // after the plugin has already loaded the file and must still answer the URL.
    auto outcomes = run(
        {
            {"plugin:sql|load", {{"db", kUrl}}},
            {"plugin:sql|execute", {{"db", kUrl}, {"query", insert}, {"values", {"Coach", "Be brief"}}}},
            {"plugin:sql|select",
             {{"db", kUrl},
              {"query", "SELECT id, name, prompt FROM system_prompts WHERE id = ?"},
              {"values", {1}}}},
            {"plugin:sql|select",
             {{"db", kUrl},
              {"query",
               "SELECT count(*) AS n, 2.5 AS r, 'Grüße' AS t, NULL AS z, x'01ff' AS b, ? AS bound FROM "
               "integrations"},
              {"values", {-7}}}},
            {"plugin:sql|batch",
             {{"db", kUrl},
              {"statements",
               {{{"query", insert}, {"values", {"A", "a"}}},
                {{"query", "DELETE FROM system_prompts WHERE id = 1"}}}}}},
            {"plugin:sql|batch",
             {{"db", kUrl},
              {"statements",
               {{{"query", insert}, {"values", {"B", "b"}}},
                {{"query", insert}, {"values", {"C", nullptr}}}}}}},
            {"plugin:sql|select", {{"db", kUrl}, {"query", "SELECT name FROM system_prompts ORDER BY id"}}},
            {"plugin:sql|execute", {{"db", kUrl}, {"query", "SELEC 1"}}},
            {"plugin:sql|close", {{"db", kUrl}}},
        },
        db::migrations());
    ASSERT_TRUE(outcomes.ok()) << outcomes.error();
    // "Coach" gets id 1. The first batch inserts "A" as id 2 and deletes id 1, and the DELETE
    // repeats the insert id 2. The second batch fails on the null prompt of "C" and takes "B" with
    // it, so the later select finds "A" alone. The syntax error that follows does not stop the
    // close from succeeding with null.
    EXPECT_EQ(
        *outcomes,
        (std::vector<Json>{
            ok(kUrl),
            ok({{"rowsAffected", 1}, {"lastInsertId", 1}}),
            ok(Json::parse(R"([{"id":1,"name":"Coach","prompt":"Be brief"}])")),
            ok(Json::parse(R"([{"n":5,"r":2.5,"t":"Grüße","z":null,"b":[1,255],"bound":-7}])")),
            ok(Json::parse(R"([{"rowsAffected":1,"lastInsertId":2},{"rowsAffected":1,"lastInsertId":2}])")),
            failed("NOT NULL constraint failed: system_prompts.prompt"),
            ok(Json::parse(R"([{"name":"A"}])")),
            failed("near \"SELEC\": syntax error"),
            ok(nullptr),
        }));
}

TEST_F(SqlPluginApp, RefusesOtherDatabasesBadArgumentsAndUngrantedWindows) {
    // The calls are stopped at different points: an unregistered URL, a missing field, a field of
    // the wrong type, a window without the grant and a command the plugin does not have. The
    // overlay's arguments are valid, so only its window can be the reason for the refusal.
    auto outcomes = run(
        {
            {"plugin:sql|load", {{"db", "sqlite:../../Talvero.db"}}},
            {"plugin:sql|load", {{"db", "sqlite:/tmp/elsewhere.db"}}},
            {"plugin:sql|execute", {{"db", kUrl}, {"values", Json::array()}}},
            {"plugin:sql|select", {{"db", kUrl}, {"query", "SELECT 1"}, {"values", "not a list"}}},
            {"plugin:sql|select", {{"db", kUrl}, {"query", "SELECT 1"}}, "capture-overlay-0"},
            {"plugin:sql|vacuum", {{"db", kUrl}}},
        },
        db::migrations());
    ASSERT_TRUE(outcomes.ok()) << outcomes.error();
    EXPECT_EQ(
        *outcomes,
        (std::vector<Json>{
            failed("Database URL not allowed: sqlite:../../Talvero.db"),
            failed("Database URL not allowed: sqlite:/tmp/elsewhere.db"),
            failed("invalid args for command `execute`: missing field `query`"),
            failed(
                "invalid args for command `select`: invalid type: string \"not a list\", expected an array "
                "at `values`"),
            failed("Command plugin:sql|select not allowed by ACL"),
            failed("Command plugin:sql|vacuum not found"),
        }));
}

TEST_F(SqlPluginApp, AnswersAMultiMegabyteSelectWhole) {
    // SQLite's printf repeats the character as often as the precision says, which makes a text of
    // 3,000,000 letters without storing any row. The short column behind it shows that the answer
    // goes on after the long one.
    auto outcomes = run({{"plugin:sql|select",
                          {{"db", kUrl},
                           {"query", "SELECT printf('%.*c', 3000000, 'x') AS big, ? AS after"},
                           {"values", {"end"}}}}},
                        db::migrations());
    ASSERT_TRUE(outcomes.ok()) << outcomes.error();
    const Json& row = outcomes->at(0).at("resolved").at(0);
    // Takes a reference to the stored text, so the three million characters are not copied just to
    // be counted.
    EXPECT_EQ(row.at("big").get_ref<const std::string&>().size(), 3000000u);
    EXPECT_EQ(row.at("after"), "end");
}

TEST_F(SqlPluginApp, AFailingMigrationStopsTheStartAndKeepsTheFile) {
    auto migrations = db::migrations();
    // Keeps the first two real migrations, so that the broken one can follow them as number 3.
    migrations.resize(2);
    // The CREATE TABLE is valid and the SELECT after it fails, so the migration breaks off halfway
    // with work to undo.
    migrations.push_back(
        {3, "broken", "CREATE TABLE broken (x); SELECT * FROM missing;", db::MigrationKind::up});
    auto outcomes = run({}, migrations);
    ASSERT_FALSE(outcomes.ok());
    // The start's error wraps the migration's message in the plugin's name. The dialog below gives
    // only the inner part as its reason.
    EXPECT_EQ(
        outcomes.error(),
        "Failed to initialize plugin sql: Failed to apply migration 3 (broken): no such table: missing");
    EXPECT_TRUE(std::filesystem::exists(database_file()));
    // The user learns why, where the file is, and that it is intact.
    const auto dialogs = windows->dialogs();
    // Must stop the test when it fails, because the lines below read the first dialog.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Talvero cannot open its database");
    // The text is compared in full, with the path of this run's temporary file in it, so any
    // change of wording has to be made here as well.
    EXPECT_EQ(dialogs[0].message,
              "Talvero could not open its database or bring it up to date, and quits.\n\n"
              "Reason: Failed to apply migration 3 (broken): no such table: missing\n\n"
              "Database: " +
                  database_file().string() +
                  "\n\nThe file was left as it was: the step that failed was undone and nothing was deleted. "
                  "Keep the file; do not delete it to start afresh.");
}

}  // namespace
}  // namespace talvero::plugins::sql
