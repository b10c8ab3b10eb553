// The SQL plugin behind a line protocol on standard input and output, so that the web UI's stores can run
// against the real bridge (web/src/data/sqlPlugin.test.ts). Each input line is a page's command message
// {"id", "cmd", "args"}; each output line answers one as {"id", "ok", "text"}, where `text` is the JSON text
// that the page's call resolves or rejects with, as the window's channel delivers it. Answers come from
// the database's own thread.
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>

#include "db/migrations.hpp"
#include "framework/plugin.hpp"
#include "plugins/sql/sql_plugin.hpp"

namespace {

using talvero::Json;
namespace framework = talvero::framework;

constexpr std::string_view kPrefix = "plugin:sql|";

std::string json_text(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: sql_stdio_host DIRECTORY\n";
        return 2;
    }
    // Declared before the plugin: the plugin's thread answers through it until the plugin is gone.
    std::mutex output;
    auto send = [&output](const Json& id, bool ok, const std::string& text) {
        std::lock_guard lock(output);
        std::cout << json_text(Json{{"id", id}, {"ok", ok}, {"text", text}}) << std::endl;
    };

    const std::string url(talvero::db::kDatabaseUrl);
    talvero::plugins::sql::SqlPlugin plugin({{url, talvero::db::migrations()}}, {url});
    if (auto started = plugin.start(argv[1]); !started) {
        std::cerr << started.error() << '\n';
        return 1;
    }

    std::string line;
    while (std::getline(std::cin, line)) {
        const Json message = Json::parse(line, nullptr, false);
        if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
            send(nullptr, false, json_text("Invalid command message"));
            continue;
        }
        const std::string name = message["cmd"];
        const Json id = message.value("id", Json());
        framework::Reply reply(name, [send, id](framework::ReplyOutcome outcome) {
            send(id, outcome.success, json_text(outcome.value));
        });
        framework::PluginCall call{
            name.starts_with(kPrefix) ? name.substr(kPrefix.size()) : std::string(),
            {},
            framework::CommandCall{name, message.value("args", Json::object()), "main", true, reply}};
        if (!name.starts_with(kPrefix) || !plugin.handle(call))
            reply.reject("Command " + name + " not found");
    }
    return 0;
}
