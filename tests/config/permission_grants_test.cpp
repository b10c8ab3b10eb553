// Who may call what, through the running application with the context built from the embedded configuration.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/application_context.hpp"
#include "framework/builder.hpp"
#include "framework/headless_event_loop.hpp"
#include "framework/memory_window_system.hpp"
#include "framework/path_scope.hpp"
#include "framework/url_scope.hpp"
#include "support/temp_directory.hpp"

namespace talvero::config {
namespace {

using framework::CommandScopes;

// Answers every command it is given with null and keeps the scopes it ran with, by "window command".
class RecordingPlugin final : public framework::Plugin {
public:
    // Holds the map by reference, so the map must outlive the plugin; the fixture owns it.
    RecordingPlugin(std::string name, std::map<std::string, CommandScopes>& seen)
        : name_(std::move(name)), seen_(seen) {}

    std::string_view name() const override { return name_; }
    Result<void> init(const framework::AppHandle&) override { return {}; }
    bool handle(framework::PluginCall& call) override {
        // A repeated command from the same window overwrites its entry. A call refused before it
        // gets here leaves none, and `seen.at` then throws.
        seen_[call.call.window + " " + call.call.name] = call.scopes;
        call.call.reply.resolve(nullptr);
        return true;
    }

private:
    std::string name_;
    std::map<std::string, CommandScopes>& seen_;
};

struct Call {
    const char* window;
    const char* command;
    bool admitted;
    // Set to false, it turns a call that is otherwise admitted, such as `plugin:sql|execute` from
    // main, into a refused one.
    bool local_origin = true;
};

// The window system and `seen` are shared with the running application. Tests call `send` first
// and read outcomes, scopes or window state once the run is over.
class PermissionGrantsTest : public ::testing::Test {
protected:
    // Sends every call from its window's page while the application runs; the answers come before it ends.
    std::vector<framework::ReplyOutcome> send(const std::vector<Call>& calls) {
        // Sized up front so that each reply is stored under its call's index, in whatever order
        // replies arrive.
        std::vector<framework::ReplyOutcome> outcomes(calls.size());
        framework::Builder builder;
        // Every plugin only records, so an outcome shows the permission decision and not the work
        // of a real plugin. No plugin called `nothing` is registered, which one of the refused
        // calls relies on.
        for (const char* plugin : {"fs", "global-shortcut", "http", "machine-uid", "opener", "posthog",
                                   "process", "shell", "sql", "window"}) {
            builder.plugin(std::make_unique<RecordingPlugin>(plugin, seen));
        }
        builder
            .invoke_handler([](const framework::AppHandle&, framework::CommandCall& call) {
                // Echoes the command's name, which tells this handler's answer from the null a
                // plugin gives.
                call.reply.resolve(call.name);
                return true;
            })
            .setup([&](const framework::AppHandle& app) -> Result<void> {
                for (std::size_t i = 0; i < calls.size(); ++i) {
                    // The index is captured by value, because a reply arriving after the loop has
                    // moved on must still find its own slot.
                    windows->invoke(
                        calls[i].window, calls[i].command, Json::object(),
                        [&outcomes, i](framework::ReplyOutcome outcome) { outcomes[i] = std::move(outcome); },
                        calls[i].local_origin);
                }
                // Asked for after the loop, so that every call has been made before the
                // application is told to end.
                app.exit(0);
                return {};
            });
        auto context = build_context(nullptr);
        EXPECT_TRUE(context.ok()) << context.error();
        // The context is moved into the run, while `windows` is shared, so the windows' state can
        // still be read afterwards.
        auto code =
            builder.run(std::move(*context), {std::make_shared<framework::HeadlessEventLoop>(), windows});
        EXPECT_TRUE(code.ok()) << code.error();
        return outcomes;
    }

    std::shared_ptr<framework::MemoryWindowSystem> windows =
        std::make_shared<framework::MemoryWindowSystem>();
    std::map<std::string, CommandScopes> seen;
};

TEST_F(PermissionGrantsTest, PluginCommandsOnlyForTheMainWindowsAndApplicationCommandsForEveryWindow) {
    // The rows work as contrasts: one command from windows with and without the grant, or two
    // commands of one plugin of which only one is granted. The fifth row repeats the first with
    // `local_origin` false and must be refused.
    const std::vector<Call> calls = {
        {"main", "plugin:sql|execute", true},
        {"dashboard", "plugin:sql|execute", true},
        {"capture-overlay-0", "plugin:sql|execute", false},
        {"settings", "plugin:sql|execute", false},
        {"main", "plugin:sql|execute", false, false},
        {"capture-overlay-0", "get_app_version", true},
        {"capture-overlay-1", "capture_selected_area", true},
        {"main", "plugin:window|start_dragging", true},
        {"main", "plugin:window|set_size", false},
        {"dashboard", "plugin:shell|open", true},
        {"dashboard", "plugin:shell|execute", false},
        {"main", "plugin:opener|open_url", true},
        {"main", "plugin:opener|open_path", false},
        {"main", "plugin:global-shortcut|register", true},
        {"main", "plugin:global-shortcut|register_all", false},
        {"dashboard", "plugin:posthog|capture", true},
        {"dashboard", "plugin:posthog|ping", false},
        {"dashboard", "plugin:machine-uid|get_machine_uid", false},
        {"dashboard", "plugin:fs|read_text_file", true},
        {"dashboard", "plugin:fs|remove", false},
        {"main", "plugin:http|fetch", true},
        {"main", "plugin:process|restart", true},
        {"dashboard", "plugin:process|restart", true},
        {"capture-overlay-0", "plugin:process|restart", false},
        {"main", "plugin:nothing|at_all", false},
    };
    const auto outcomes = send(calls);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const Call& call = calls[i];
        SCOPED_TRACE(std::string(call.window) + " " + call.command);
        EXPECT_EQ(outcomes[i].success, call.admitted);
        if (!call.admitted) {
            // The text is the same whether the window lacks the grant, the command is not granted,
            // the origin is not local or the plugin is unknown.
            EXPECT_EQ(outcomes[i].value, "Command " + std::string(call.command) + " not allowed by ACL");
        } else if (!std::string_view(call.command).starts_with("plugin:")) {
            // Application commands must bring back their own name, proving that the handler ran;
            // admitted plugin calls are checked for success only.
            EXPECT_EQ(outcomes[i].value, call.command);
        }
    }
    // `at` throws without an entry, so this also shows that the call reached the plugin.
    EXPECT_TRUE(seen.at("main plugin:process|restart").command.empty());
}

TEST_F(PermissionGrantsTest, ScopedPluginsGetScopesThatAdmitOnlyTheirAddressesAndPaths) {
    // The outcomes are dropped, because this test needs the scopes the plugins store in `seen` on
    // the way.
    send({{"main", "plugin:http|fetch", true},
          {"main", "plugin:opener|open_url", true},
          {"dashboard", "plugin:shell|open", true},
          {"dashboard", "plugin:fs|read_text_file", true}});

    const CommandScopes& fetch = seen.at("main plugin:http|fetch");
    EXPECT_TRUE(framework::check_request_url(fetch, "https://api.openai.com/v1/chat/completions").ok());
    EXPECT_TRUE(framework::check_request_url(fetch, "http://127.0.0.1:11434/api/chat").ok());
    EXPECT_EQ(framework::check_request_url(fetch, "ws://127.0.0.1:9000/").error(),
              "url not allowed on the configured scope: ws://127.0.0.1:9000/");

    // Opener and shell are separate plugins with their own grants, yet both must follow the same
    // rules for links.
    for (const auto* key : {"main plugin:opener|open_url", "dashboard plugin:shell|open"}) {
        SCOPED_TRACE(key);
        const CommandScopes& open = seen.at(key);
        EXPECT_TRUE(framework::check_open_url(open, "mailto:sales@example.com").ok());
        EXPECT_TRUE(framework::check_open_url(open, "tel:+15551234567").ok());
        EXPECT_TRUE(framework::check_open_url(open, "https://example.com/downloads").ok());
        EXPECT_EQ(framework::check_open_url(open, "file:///etc/passwd").error(),
                  "Not allowed to open url file:///etc/passwd");
        EXPECT_FALSE(framework::check_open_url(open, "/usr/share/applications/x.desktop").ok());
    }

    talvero::testing::TempDirectory temp;
    // Resolved first, because the temporary directory may itself sit behind a symbolic link and
    // the path check should compare like with like.
    const auto app_data = std::filesystem::canonical(temp.path()) / "com.brennic.Talvero";
    // Only the directory is created, so the check must admit `pricing.md` although this test never
    // writes it.
    std::filesystem::create_directories(app_data / "documents");
    const CommandScopes& files = seen.at("dashboard plugin:fs|read_text_file");
    EXPECT_TRUE(framework::check_path(files, app_data, (app_data / "documents/pricing.md").string()).ok());
    // From documents the first `..` leads to the application's directory and the second to its
    // parent, so the path ends beside that directory. It starts like an admitted path, and a bare
    // prefix comparison would let it through.
    const auto climbing = app_data.string() + "/documents/../../x";
    EXPECT_EQ(framework::check_path(files, app_data, climbing).error(), "forbidden path: " + climbing);
    EXPECT_FALSE(framework::check_path(files, app_data, "/home/user/Desktop/notes.txt").ok());
    // The data directory as a whole is not granted, so a file directly in it, here the database,
    // stays out of reach.
    EXPECT_FALSE(framework::check_path(files, app_data, (app_data / "Talvero.db").string()).ok());
}

TEST_F(PermissionGrantsTest, TheConfiguredWindowStartsHiddenUnfocusedAtItsSize) {
    // Without calls the run only starts the application with its configured window and exits.
    send({});
    const auto main = windows->window("main");
    ASSERT_TRUE(main);
    EXPECT_FALSE(main->visible);
    EXPECT_FALSE(main->focused);
    EXPECT_EQ(main->size, (framework::PhysicalSize{600, 54}));
    EXPECT_FALSE(windows->window("dashboard"));
}

}  // namespace
}  // namespace talvero::config
