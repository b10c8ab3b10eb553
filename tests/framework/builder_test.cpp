/*
 * Runs the application builder against a test platform and checks the order of start-up, what
 * start-up creates and where it stops on failure. Plugins, the set-up hook and a posted task write
 * to one shared journal, and the journal's order is the evidence. A run ends when something calls
 * exit on the app handle, so the successful tests do this from the set-up hook or from a task it
 * posts.
 */
#include "framework/builder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_harness.hpp"

namespace talvero::framework {
namespace {

// A plugin that writes its initialisation into a shared journal.
class JournalPlugin final : public Plugin {
public:
    // The result given here is what init returns later, success by default; passing an error makes
    // the plugin fail on purpose.
    JournalPlugin(std::string name, std::vector<std::string>& journal, Result<void> init_result = {})
        : name_(std::move(name)), journal_(journal), init_result_(std::move(init_result)) {}

    std::string_view name() const override { return name_; }
    Result<void> init(const AppHandle& app) override {
        // The entry is written before the result is returned, so a failing init still leaves its
        // trace. The window count shows whether windows existed at that moment.
        journal_.push_back("init " + name_ + " windows:" + std::to_string(app.windows().size()));
        return init_result_;
    }
    bool handle(PluginCall&) override { return false; }

private:
    std::string name_;
    // A reference, so the journal must outlive the plugin.
    std::vector<std::string>& journal_;
    Result<void> init_result_;
};

// Members are destroyed in reverse order: the builder with its plugins goes first, then the
// journal those plugins refer to, and the harness last.
class BuilderTest : public testing::Test {
protected:
    AppHarness harness;
    std::vector<std::string> journal;
    Builder builder;
};

TEST_F(BuilderTest, PluginsInitInOrderThenWindowsThenSetupThenTheLoop) {
    builder.plugin(std::make_unique<JournalPlugin>("sql", journal))
        .plugin(std::make_unique<JournalPlugin>("opener", journal))
        .setup([&](const AppHandle& app) -> Result<void> {
            journal.push_back("setup windows:" + std::to_string(app.windows().size()));
            // The task runs once the loop does, after this hook has returned. The handle is
            // therefore captured by value, because the parameter is gone by then; the journal
            // belongs to the fixture and outlives the run.
            app.runtime().post_to_main([&, app] {
                journal.push_back("loop");
                app.exit(4);
            });
            return {};
        });

    auto code = builder.run(AppHarness::context({AppHarness::window("main")}), harness.platform());

    ASSERT_TRUE(code.ok()) << code.error();
    // The 4 passed to exit comes back as the result of run.
    EXPECT_EQ(*code, 4);
    EXPECT_EQ(journal, (std::vector<std::string>{"init sql windows:0", "init opener windows:0",
                                                 "setup windows:1", "loop"}));
}

// Two windows are configured but one has create switched off, so a single label may appear. The
// hidden state and the 600 by 54 size must reach the created window unchanged.
TEST_F(BuilderTest, OnlyWindowsMarkedForStartAreCreatedWithTheirRecord) {
    WindowConfig main = AppHarness::window("main");
    main.visible = false;
    main.width = 600;
    main.height = 54;
    WindowConfig later = AppHarness::window("dashboard");
    later.create = false;
    builder.setup([](const AppHandle& app) -> Result<void> {
        app.exit(0);
        return {};
    });

    ASSERT_TRUE(builder.run(AppHarness::context({main, later}), harness.platform()).ok());

    EXPECT_EQ(harness.windows->labels(), std::vector<std::string>{"main"});
    auto created = harness.windows->window("main");
    ASSERT_TRUE(created);
    EXPECT_FALSE(created->visible);
    EXPECT_EQ(created->size, (PhysicalSize{600, 54}));
}

// Each case arranges one failure and names the error text and the journal expected from it. With
// "sql" failing, "opener" must leave no entry. The last case shows that managed state is told
// apart by type: the values 1 and 2 differ, but both are int.
TEST_F(BuilderTest, StartStopsAtTheFirstFailingStep) {
    struct Case {
        const char* name;
        std::function<void(Builder&, std::vector<std::string>&, AppHarness&)> arrange;
        std::string failure;
        std::vector<std::string> initialised;
    };
    const std::vector<Case> cases = {
        {"plugin init",
         [](Builder& b, std::vector<std::string>& j, AppHarness&) {
             b.plugin(std::make_unique<JournalPlugin>("sql", j, error("database locked")))
                 .plugin(std::make_unique<JournalPlugin>("opener", j));
         },
         "Failed to initialize plugin sql: database locked",
         {"init sql windows:0"}},
        {"window creation",
         [](Builder&, std::vector<std::string>&, AppHarness& h) { h.windows->fail("create", "no display"); },
         "Failed to create window main: no display",
         {}},
        {"set-up hook",
         [](Builder& b, std::vector<std::string>&, AppHarness&) {
             b.setup([](const AppHandle&) -> Result<void> { return error("setup broke"); });
         },
         "setup broke",
         {}},
        {"state managed twice",
         [](Builder& b, std::vector<std::string>&, AppHarness&) { b.manage(1).manage(2); },
         "State int is managed twice",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness, builder and journal per case keep an injected failure, such as the one
        // for window creation, from reaching the next case.
        AppHarness fresh;
        Builder fresh_builder;
        std::vector<std::string> fresh_journal;
        c.arrange(fresh_builder, fresh_journal, fresh);
        auto code = fresh_builder.run(AppHarness::context({AppHarness::window("main")}), fresh.platform());
        ASSERT_FALSE(code.ok());
        EXPECT_EQ(code.error(), c.failure);
        EXPECT_EQ(fresh_journal, c.initialised);
    }
}

TEST_F(BuilderTest, PluginRegisteredWhileRunningIsInitialisedOnceAndNamesStayUnique) {
    // Both start as errors, so a set-up hook that never ran could not look like a successful
    // registration.
    Result<void> first = error("not run");
    Result<void> second = error("not run");
    builder.setup([&](const AppHandle& app) -> Result<void> {
        // Registration during the run initialises the plugin as well. The second call must be
        // refused before its init, or the journal would hold two entries.
        first = app.register_plugin(std::make_unique<JournalPlugin>("global-shortcut", journal));
        second = app.register_plugin(std::make_unique<JournalPlugin>("global-shortcut", journal));
        app.exit(0);
        return {};
    });
    ASSERT_TRUE(builder.run(AppHarness::context(), harness.platform()).ok());
    EXPECT_TRUE(first.ok());
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error(), "A plugin named global-shortcut is registered already");
    EXPECT_EQ(journal, std::vector<std::string>{"init global-shortcut windows:0"});
}

}  // namespace
}  // namespace talvero::framework
