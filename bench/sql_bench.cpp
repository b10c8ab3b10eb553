// The SQL bridge's costs as the pages meet them: a conversation of 1,000 messages read in one select
// through the plugin (arguments decoded from JSON text, query run, answer encoded as JSON text), a full-text
// memory search over 100,000 memories, and a fresh database brought to the last migration.
#include <benchmark/benchmark.h>

#include <future>
#include <string>

#include "common/strict_json.hpp"
#include "db/migrations.hpp"
#include "db/open_database.hpp"
#include "plugins/sql/sql_bridge.hpp"
#include "plugins/sql/sql_plugin.hpp"
#include "support/temp_directory.hpp"

namespace talvero::plugins::sql {
namespace {

const std::string kUrl(db::kDatabaseUrl);

// A migrated database in a temporary directory, with the bridge's callback interface turned into
// blocking calls. The constructor loads the database, so a benchmark can query at once.
class Fixture {
public:
    Fixture() {
        bridge = std::move(SqlBridge::create(directory.path(), {{kUrl, db::migrations()}})).value();
        ask([&](Answer a) { bridge->load(kUrl, std::move(a)); });
    }

    // Hands send a callback and waits until it has been called. The callback refers to the local
    // promise, which is sound because get() does not return before the answer is set. It must be
    // called exactly once: without a call this waits forever, and a second one would make
    // set_value throw.
    template <class Send>
    Json ask(Send send) {
        std::promise<Result<Json>> answered;
        auto answer = answered.get_future();
        send([&answered](Result<Json> result) { answered.set_value(std::move(result)); });
        Result<Json> result = answer.get();
        if (!result) throw std::runtime_error(result.error());
        return std::move(result).value();
    }

    // Makes one statement per row and sends them all in a single batch, so filling 100,000 rows
    // costs one round trip through ask. The rows are taken by value so that their contents can be
    // moved.
    void insert_all(const std::string& query, std::vector<std::vector<Json>> rows) {
        std::vector<BatchStatement> statements;
        for (auto& values : rows) statements.push_back({query, std::move(values)});
        ask([&](Answer a) { bridge->batch(kUrl, std::move(statements), std::move(a)); });
    }

    // Declared before the bridge, so it is destroyed after it and the directory outlasts the open
    // database.
    testing::TempDirectory directory;
    std::unique_ptr<SqlBridge> bridge;
};

void SelectConversationOf1000Messages(benchmark::State& state) {
    Fixture fixture;
    // The conversation goes in first, because each message row below names conv_1.
    fixture.ask([&](Answer a) {
        fixture.bridge->execute(kUrl,
                                "INSERT INTO conversations (id, title, created_at, updated_at) "
                                "VALUES ('conv_1', 'Discovery call', 1, 1)",
                                {}, std::move(a));
    });
    // Roles alternate, starting with the user, and timestamps rise by one, so the query's order is
    // the insertion order. Each content is 368 to 370 bytes long: 67 of text, 300 of filler and
    // the number.
    std::vector<std::vector<Json>> messages;
    for (int i = 0; i < 1000; ++i) {
        messages.push_back({"msg_" + std::to_string(i), i % 2 ? "assistant" : "user",
                            "We looked at three vendors and the budget is set for next quarter; " +
                                std::string(300, 'x') + std::to_string(i),
                            1700000000000LL + i});
    }
    fixture.insert_all(
        "INSERT INTO messages (id, conversation_id, role, content, timestamp) VALUES (?, 'conv_1', ?, ?, ?)",
        std::move(messages));

    // The way a page's call travels: JSON text in, the plugin decodes and queries, the answer goes out as
    // text.
    SqlPlugin plugin({{kUrl, db::migrations()}}, {kUrl});
    // Started on the fixture's directory, so the plugin reads the rows that the fixture's bridge
    // has just inserted.
    if (auto started = plugin.start(fixture.directory.path()); !started)
        throw std::runtime_error(started.error());
    // The database is spelled out here as a page would send it and must name the same one as kUrl,
    // the URL given to the plugin.
    const std::string call =
        R"({"db":"sqlite:Talvero.db","query":"SELECT id, role, content, timestamp, attached_files FROM messages )"
        R"(WHERE conversation_id = ? ORDER BY timestamp ASC","values":["conv_1"]})";
    std::size_t answer_bytes = 0;
    for (auto _ : state) {
        // A promise can be set once, so each call needs its own.
        std::promise<std::string> encoded;
        auto answer = encoded.get_future();
        framework::Reply reply("plugin:sql|select", [&encoded](framework::ReplyOutcome outcome) {
            if (outcome.success) {
                // Encoding happens inside the reply, before the waiting loop is released, so its
                // cost is part of the measured time.
                encoded.set_value(to_json_text(outcome.value));
            } else {
                encoded.set_exception(std::make_exception_ptr(std::runtime_error(outcome.value.dump())));
            }
        });
        // The text is parsed anew in each iteration, so decoding is measured too.
        framework::PluginCall plugin_call{
            "select",
            {},
            framework::CommandCall{"plugin:sql|select", parse_strict(call).value(), "main", true, reply}};
        plugin.handle(plugin_call);
        // Waits for the reply, which refers to this iteration's promise. A refused call rethrows
        // here.
        answer_bytes = answer.get().size();
    }
    state.counters["answer_bytes"] = static_cast<double>(answer_bytes);
}
BENCHMARK(SelectConversationOf1000Messages)->Unit(benchmark::kMillisecond);

void FullTextSearchOver100000Memories(benchmark::State& state) {
    Fixture fixture;
    const char* topics[] = {"pricing",     "budget",     "timeline", "security",
                            "integration", "competitor", "legal"};
    std::vector<std::vector<Json>> memories;
    for (int i = 0; i < 100000; ++i) {
        std::string topic = topics[i % 7];
        // Row 15, for example, is about "budget", in call 2 and conv_0, with importance 1. Topics
        // repeat every seven rows and importance every three, so each topic occurs at every
        // importance.
        memories.push_back({"mem_" + std::to_string(i),
                            "Prospect " + std::to_string(i) + " raised " + topic + " concerns in call " +
                                std::to_string(i / 7),
                            "conv_" + std::to_string(i / 50), "[\"" + topic + "\",\"call\"]", i % 3 + 1});
    }
    fixture.insert_all(
        "INSERT INTO memories (id, content, source_conversation_id, tags, importance) VALUES (?, ?, ?, ?, ?)",
        std::move(memories));

    // The memory store's search: keywords joined by OR, most important and newest first, five at most.
    const std::string search =
        "SELECT m.* FROM memories m JOIN memories_fts f ON m.rowid = f.rowid WHERE memories_fts MATCH ? "
        "ORDER BY m.importance DESC, m.created_at DESC LIMIT ?";
    for (auto _ : state) {
        Json rows = fixture.ask([&](Answer a) {
            // Two of the seven topics match: 14,286 rows name "budget" and 14,285 "legal". The
            // query must therefore rank 28,571 memories to return five, which makes this a broad
            // search, not a lucky one.
            fixture.bridge->select(kUrl, search, {"budget OR legal", 5}, std::move(a));
        });
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(FullTextSearchOver100000Memories)->Unit(benchmark::kMillisecond);

void MigrateFreshDatabase(benchmark::State& state) {
    testing::TempDirectory directory;
    auto list = db::migrations();
    int run = 0;
    for (auto _ : state) {
        // Each run gets a new name, fresh0.db, fresh1.db and so on. Opening the same file again
        // would find the migrations already applied and measure almost nothing.
        auto file = directory.path() / ("fresh" + std::to_string(run++) + ".db");
        auto connection = db::open_database(file, list);
        if (!connection) state.SkipWithError(connection.error().c_str());
    }
}
BENCHMARK(MigrateFreshDatabase)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvero::plugins::sql
