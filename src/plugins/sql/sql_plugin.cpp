/*
 * Connects the pages' SQL commands to the bridge and opens the preloaded databases at startup.
 * init or start must succeed in creating the bridge before handle can pass commands on; until then
 * handle answers with an error. A command's arguments are decoded on the calling thread, its work
 * is queued by the bridge, and the reply is sent from the database's thread. Startup instead waits
 * for each load in turn.
 */
#include "plugins/sql/sql_plugin.hpp"

#include <algorithm>
#include <future>
#include <optional>
#include <tuple>

#include "common/json_read.hpp"
#include "common/record.hpp"
#include "framework/app_handle.hpp"

namespace talvero::plugins::sql {

namespace {

struct DatabaseArgs {
    std::string db;
    static constexpr auto fields() { return std::tuple{field("db", &DatabaseArgs::db)}; }
};

// Shared by execute and select. A request may leave out values, which then counts as an empty
// list.
struct QueryArgs {
    std::string db;
    std::string query;
    std::optional<std::vector<Json>> values;
    static constexpr auto fields() {
        return std::tuple{field("db", &QueryArgs::db), field("query", &QueryArgs::query),
                          field("values", &QueryArgs::values)};
    }
};

struct BatchArgs {
    std::string db;
    std::vector<BatchStatement> statements;
    static constexpr auto fields() {
        return std::tuple{field("db", &BatchArgs::db), field("statements", &BatchArgs::statements)};
    }
};

using Command = void (*)(SqlBridge& bridge, const Json& args, Answer answer);

// On failure this has already answered, so a caller that gets nullopt must simply return. The
// answer is taken by reference and not moved from, which leaves it usable for the caller when
// decoding succeeds.
template <class Args>
std::optional<Args> decode(std::string_view command, const Json& args, Answer& answer) {
    auto decoded = read_record<Args>(args);
    if (!decoded) {
        answer(error("invalid args for command `" + std::string(command) + "`: " + decoded.error()));
        return std::nullopt;
    }
    return std::move(decoded).value();
}

void load(SqlBridge& bridge, const Json& args, Answer answer) {
    if (auto decoded = decode<DatabaseArgs>("load", args, answer))
        bridge.load(decoded->db, std::move(answer));
}

void execute(SqlBridge& bridge, const Json& args, Answer answer) {
    if (auto decoded = decode<QueryArgs>("execute", args, answer)) {
        bridge.execute(decoded->db, std::move(decoded->query),
                       std::move(decoded->values).value_or(std::vector<Json>{}), std::move(answer));
    }
}

void select(SqlBridge& bridge, const Json& args, Answer answer) {
    if (auto decoded = decode<QueryArgs>("select", args, answer)) {
        bridge.select(decoded->db, std::move(decoded->query),
                      std::move(decoded->values).value_or(std::vector<Json>{}), std::move(answer));
    }
}

void batch(SqlBridge& bridge, const Json& args, Answer answer) {
    if (auto decoded = decode<BatchArgs>("batch", args, answer)) {
        bridge.batch(decoded->db, std::move(decoded->statements), std::move(answer));
    }
}

void close(SqlBridge& bridge, const Json& args, Answer answer) {
    if (auto decoded = decode<DatabaseArgs>("close", args, answer))
        bridge.close(decoded->db, std::move(answer));
}

// The names are matched exactly against the call's command; a new command needs a function of the
// same signature and an entry here.
const std::pair<std::string_view, Command> kCommands[] = {
    {"load", load}, {"execute", execute}, {"select", select}, {"batch", batch}, {"close", close},
};

}  // namespace

SqlPlugin::SqlPlugin(std::vector<DatabaseRegistration> databases, std::vector<std::string> preload)
    : databases_(std::move(databases)), preload_(std::move(preload)) {}

Result<void> SqlPlugin::init(const framework::AppHandle& app) {
    auto directory = app.config_dir();
    if (!directory) {
        return error("Failed to find the configuration directory: " + directory.error());
    }
    // A failure here, such as a malformed URL, ends the start without the dialog, which is kept
    // for databases that fail to load.
    if (auto opened = open_bridge(*directory); !opened) return opened;
    for (const std::string& url : preload_) {
        // The first failure ends the loop, so at most one dialog appears and the remaining
        // databases are not opened.
        if (auto loaded = preload(url); !loaded) {
            const std::string& product = app.context().product_name;
            app.show_error_dialog(
                product + " cannot open its database",
                product + " could not open its database or bring it up to date, and quits.\n\n" +
                    "Reason: " + loaded.error() + "\n\nDatabase: " + bridge_->file(url).string() +
                    "\n\nThe file was left as it was: the step that failed was undone and "
                    "nothing was deleted. Keep the file; do not delete it to start afresh.");
            return loaded;
        }
    }
    return {};
}

// Takes the same steps as init but needs no application handle and reports a failed load through
// its result alone.
Result<void> SqlPlugin::start(const std::filesystem::path& directory) {
    if (auto opened = open_bridge(directory); !opened) return opened;
    for (const std::string& url : preload_) {
        if (auto loaded = preload(url); !loaded) return loaded;
    }
    return {};
}

Result<void> SqlPlugin::open_bridge(const std::filesystem::path& directory) {
    // Works on a copy, so databases_ keeps the registrations as they were given.
    auto databases = databases_;
    for (const std::string& url : preload_) {
        bool registered = std::any_of(databases.begin(), databases.end(),
                                      [&](const DatabaseRegistration& each) { return each.url == url; });
        // A preloaded URL without a registration is added with no migrations; otherwise the bridge
        // would refuse to load it.
        if (!registered) databases.push_back({url, {}});
    }
    auto bridge = SqlBridge::create(directory, std::move(databases));
    if (!bridge) {
        return error(bridge.error());
    }
    // Set once creation has succeeded, so a failed attempt leaves bridge_ as it was.
    bridge_ = std::move(bridge).value();
    return {};
}

Result<void> SqlPlugin::preload(const std::string& url) {
    // The answer refers to this local promise, so the function has to wait for the outcome before
    // it returns. It must not be called from the database's own thread: the load would be queued
    // behind the very job that waits for it.
    std::promise<Result<Json>> loaded;
    auto outcome = loaded.get_future();
    bridge_->load(url, [&loaded](Result<Json> result) { loaded.set_value(std::move(result)); });
    if (auto result = outcome.get(); !result) return error(result.error());
    return {};
}

bool SqlPlugin::handle(framework::PluginCall& call) {
    auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                              [&](const auto& entry) { return entry.first == call.command; });
    if (found == std::end(kCommands)) {
        return false;
    }
    // The callback holds its own copy of the reply, because it usually runs after handle has
    // returned.
    framework::Reply reply = call.call.reply;
    Answer answer = [reply](Result<Json> result) { reply.answer(std::move(result)); };
    if (!bridge_) {
        answer(error("The SQL bridge has not started"));
        // The command is known and has been answered, so the result is true even though nothing
        // ran.
        return true;
    }
    static const Json no_args = Json::object();
    const Json* args = call.call.args();
    // The arguments are needed just for the length of this call: the command decodes them into
    // values of its own before anything is queued.
    found->second(*bridge_, args ? *args : no_args, std::move(answer));
    return true;
}

}  // namespace talvero::plugins::sql
