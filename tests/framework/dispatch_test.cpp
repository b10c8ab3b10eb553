#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app_harness.hpp"
#include "framework/authority.hpp"

namespace talvero::framework {
namespace {

// Grants the listed plugin commands to the two main windows, for pages on the application's origin.
class ListAuthority final : public Authority {
public:
    explicit ListAuthority(std::set<std::string, std::less<>> allowed) : allowed_(std::move(allowed)) {}

    std::optional<CommandScopes> check(std::string_view full_name, std::string_view window,
                                       bool local_origin) const override {
        // One failed condition is enough for a refusal: a page from another origin, a window
        // outside the two names, or a command not on the list.
        if (!local_origin || (window != "main" && window != "dashboard") || !allowed_.contains(full_name)) {
            return std::nullopt;
        }
        CommandScopes scopes;
        // This scope travels with the grant, and the plugin below echoes it, which proves that it
        // arrives there.
        scopes.global.allow.push_back({{"url", "https://*"}});
        return scopes;
    }

private:
    // The transparent comparator lets contains take a string_view without building a string.
    std::set<std::string, std::less<>> allowed_;
};

// Answers "execute" with what it was called with; knows no other command.
class SqlPlugin final : public Plugin {
public:
    std::string_view name() const override { return "sql"; }
    Result<void> init(const AppHandle&) override { return {}; }
    bool handle(PluginCall& call) override {
        // Returning false means the command is unknown here, and the caller then receives a "not
        // found" error.
        if (call.command != "execute") return false;
        call.call.reply.resolve({{"command", call.command},
                                 {"window", call.call.window},
                                 {"scope", call.scopes.global.allow.at(0)},
                                 {"args", *call.call.args()}});
        return true;
    }
};

// The value is the resolved answer on success and the error text on failure.
struct Case {
    const char* name;
    std::string command;
    std::string window;
    bool local_origin;
    bool success;
    Json value;
};

class DispatchTest : public testing::Test {
protected:
    // Sends each case as a page's call and collects the answers, which all come before the loop ends.
    std::vector<ReplyOutcome> send(const std::vector<Case>& cases,
                                   std::shared_ptr<const Authority> authority) {
        // Sized before anything is sent, because each reply writes to its own index; growing the
        // vector during the calls could move the elements.
        std::vector<ReplyOutcome> outcomes(cases.size());
        Builder builder;
        builder.plugin(std::make_unique<SqlPlugin>())
            .invoke_handler([&](const AppHandle&, CommandCall& call) {
                // Recorded before the name is judged, so the list also holds names the handler
                // turns down.
                routed.push_back(call.name);
                if (call.name != "get_app_version") return false;
                call.reply.resolve("0.1.9");
                return true;
            })
            .setup([&](const AppHandle& app) -> Result<void> {
                for (std::size_t i = 0; i < cases.size(); ++i) {
                    // The window label is passed along with the call, so the context needs no
                    // windows of its own. The index is captured by value since the loop moves on,
                    // while the outcomes are captured by reference and outlive the run.
                    harness.windows->invoke(
                        cases[i].window, cases[i].command, Json{{"sql", "select 1"}},
                        [&outcomes, i](ReplyOutcome outcome) { outcomes[i] = std::move(outcome); },
                        cases[i].local_origin);
                }
                app.exit(0);
                return {};
            });
        auto context = AppHarness::context();
        context.authority = std::move(authority);
        auto code = builder.run(std::move(context), harness.platform());
        EXPECT_TRUE(code.ok());
        return outcomes;
    }

    AppHarness harness;
    std::vector<std::string> routed;
};

TEST_F(DispatchTest, NamesGoToTheRouterOrThroughTheAuthorityToTheirPlugin) {
    const Json executed = {{"command", "execute"},
                           {"window", "main"},
                           {"scope", {{"url", "https://*"}}},
                           {"args", {{"sql", "select 1"}}}};
    // The first case succeeds from a window without grants, so router commands do not depend on
    // the authority. "drop" is not granted and is refused before the plugin is asked. "select" is
    // granted but the plugin returns false, and "keychain" is granted with no such plugin
    // registered; both end as "not found", not as an ACL refusal.
    const std::vector<Case> cases = {
        {"router command", "get_app_version", "capture-overlay-0", true, true, "0.1.9"},
        {"unknown command", "capture_screenshot", "main", true, false,
         "Command capture_screenshot not found"},
        {"names match case-sensitively", "Get_app_version", "main", true, false,
         "Command Get_app_version not found"},
        {"granted plugin command", "plugin:sql|execute", "main", true, true, executed},
        {"window without grants", "plugin:sql|execute", "capture-overlay-0", true, false,
         "Command plugin:sql|execute not allowed by ACL"},
        {"page from another origin", "plugin:sql|execute", "main", false, false,
         "Command plugin:sql|execute not allowed by ACL"},
        {"command not granted", "plugin:sql|drop", "main", true, false,
         "Command plugin:sql|drop not allowed by ACL"},
        {"granted, unknown to its plugin", "plugin:sql|select", "main", true, false,
         "Command plugin:sql|select not found"},
        {"granted, plugin not registered", "plugin:keychain|get_item", "dashboard", true, false,
         "Command plugin:keychain|get_item not found"},
    };
    auto authority = std::make_shared<ListAuthority>(std::set<std::string, std::less<>>{
        "plugin:sql|execute", "plugin:sql|select", "plugin:keychain|get_item"});

    auto outcomes = send(cases, authority);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(outcomes[i].success, cases[i].success);
        EXPECT_EQ(outcomes[i].value, cases[i].value);
    }
    // Plugin commands never reach the router, whatever the authority says.
    EXPECT_EQ(routed, (std::vector<std::string>{"get_app_version", "capture_screenshot", "Get_app_version"}));
}

// The plugin is registered and knows "execute", so the refusal can come from nothing but the
// missing authority.
TEST_F(DispatchTest, WithoutAnAuthorityEveryPluginCommandIsRefused) {
    auto outcomes = send({{"plugin command", "plugin:sql|execute", "main", true, false, nullptr}}, nullptr);
    EXPECT_FALSE(outcomes[0].success);
    EXPECT_EQ(outcomes[0].value, "Command plugin:sql|execute not allowed by ACL");
}

}  // namespace
}  // namespace talvero::framework
