// The open-URL and process-launching plugins with the program's permission tables and a real child process
// in the place of xdg-open: which addresses reach the desktop, exactly as given, and that no child lingers.
#include "plugins/opener/opener_plugin.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "plugins/opener/launch_recorder.hpp"
#include "plugins/plugin_app.hpp"
#include "plugins/shell/shell_plugin.hpp"

namespace talvero::plugins::opener {
namespace {

using testing::PluginApp;

// The framework builds a new fixture for each test, so no launch recorded in one test can be seen
// in another.
class LauncherPlugins : public ::testing::Test {
protected:
    std::vector<std::unique_ptr<framework::Plugin>> plugins() {
        std::vector<std::unique_ptr<framework::Plugin>> list;
        // Both plugins start the same recorder script and so share one arguments file. Each launch
        // has to be taken before the next call, or the two could not be told apart.
        list.push_back(std::make_unique<OpenerPlugin>(UrlLauncher({recorder.program()})));
        list.push_back(std::make_unique<shell::ShellPlugin>(UrlLauncher({recorder.program()})));
        return list;
    }

    // Must stay declared before app: plugins() reads the recorder's path while app is being
    // initialised, and destruction in reverse order joins the application thread before the
    // script's directory goes.
    testing::LaunchRecorder recorder;
    PluginApp app{plugins(), testing::program_authority()};
};

TEST_F(LauncherPlugins, HandsWebMailAndPhoneAddressesToTheDesktopAsOneArgument) {
    const std::string addresses[] = {
        "https://example.com/pricing?plan=pro&seats=3#faq", "HTTP://127.0.0.1:8080/a b",
        "mailto:sales@example.com?subject=Hi%20there",      "tel:+49-30-1234567",
        "https://example.com/$(touch pwned);`id`|x",
    };
    for (const std::string& address : addresses) {
        EXPECT_EQ(app.call("plugin:opener|open_url", {{"url", address}}), PluginApp::resolved(nullptr));
        // Taking the arguments also deletes the file, so the wait after the shell call cannot be
        // satisfied by this launch.
        EXPECT_EQ(recorder.take_arguments(), address + "\n");
        EXPECT_EQ(app.call("plugin:shell|open", {{"path", address}}, "dashboard"),
                  PluginApp::resolved(nullptr));
        EXPECT_EQ(recorder.take_arguments(), address + "\n");
    }
    // Had a shell expanded "$(touch pwned)", the file would appear in the working directory of the
    // process that ran it; the test's own directory and the recorder's are both checked.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(recorder.directory() / "pwned"));
}

TEST_F(LauncherPlugins, RefusesEveryOtherKindOfAddress) {
    // "https:" has a permitted scheme but nothing after it, and "--help" would be read as an
    // option by a launcher.
    for (const std::string address :
         {"file:///etc/passwd", "javascript:alert(1)", "x-apple.systempreferences:a", "ftp://example.com/",
          "/usr/bin/xterm", "--help", "https:"}) {
        EXPECT_EQ(app.call("plugin:opener|open_url", {{"url", address}}),
                  PluginApp::rejected("Not allowed to open url " + address));
        EXPECT_EQ(app.call("plugin:shell|open", {{"path", address}}),
                  PluginApp::rejected("Not allowed to open " + address));
    }
    EXPECT_FALSE(std::filesystem::exists(recorder.args_file()));
    // These three are turned away by the permission tables, with a different message from the
    // plugins' own refusal: first for the calling window, then for the commands themselves.
    EXPECT_EQ(app.call("plugin:opener|open_url", {{"url", "https://example.com"}}, "capture-overlay-1"),
              PluginApp::rejected("Command plugin:opener|open_url not allowed by ACL"));
    EXPECT_EQ(app.call("plugin:shell|execute", {{"program", "sh"}}),
              PluginApp::rejected("Command plugin:shell|execute not allowed by ACL"));
    EXPECT_EQ(app.call("plugin:opener|open_path", {{"path", "/etc"}}),
              PluginApp::rejected("Command plugin:opener|open_path not allowed by ACL"));
}

TEST_F(LauncherPlugins, ReapsEveryChildAndReportsALauncherThatCannotStart) {
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(app.call("plugin:opener|open_url", {{"url", "https://example.com/" + std::to_string(i)}}),
                  PluginApp::resolved(nullptr));
        recorder.take_arguments();
    }
    // The arguments file appears before the script has exited, so a child may still be ending
    // here. The loop allows up to 200 waits of 10 ms, about 2 seconds, for the last ones to be
    // collected.
    for (int waited = 0; waited < 200 && testing::zombie_children() > 0; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(testing::zombie_children(), 0);

    // Calls the launcher directly, without the application; the error joins the program's path to
    // the system's text for a missing file.
    EXPECT_EQ(UrlLauncher({"/nonexistent/xdg-open"}).open("https://example.com").error(),
              "Failed to launch /nonexistent/xdg-open: No such file or directory");
}

}  // namespace
}  // namespace talvero::plugins::opener
