// Launch at login through the plugin, in a temporary XDG_CONFIG_HOME: the autostart entry's content, its
// removal, and what counts as enabled.
#include "plugins/autostart/autostart_plugin.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "plugins/autostart/desktop_entry.hpp"
#include "plugins/plugin_app.hpp"
#include "support/file_contents.hpp"
#include "support/temp_directory.hpp"

namespace talvero::plugins::autostart {
namespace {

using testing::PluginApp;

// Points XDG_CONFIG_HOME at a temporary directory for the length of each test, so the login
// entries of whoever runs the tests stay untouched.
class AutostartPluginApp : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_CONFIG_HOME", config_home.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }

    static std::vector<std::unique_ptr<framework::Plugin>> plugins() {
        std::vector<std::unique_ptr<framework::Plugin>> list;
        list.push_back(std::make_unique<AutostartPlugin>());
        return list;
    }

    testing::TempDirectory config_home;
    // Built from config_home, so it has to be declared after it.
    std::filesystem::path entry = config_home.path() / "autostart" / "com.brennic.Talvero.desktop";
};

TEST_F(AutostartPluginApp, EnableWritesTheEntryDisableRemovesIt) {
    PluginApp app(plugins(), testing::program_authority());
    ASSERT_EQ(app.start_error(), "");
    EXPECT_EQ(app.call("plugin:autostart|is_enabled"), PluginApp::resolved(false));
    EXPECT_EQ(app.call("plugin:autostart|disable"), PluginApp::resolved(nullptr));  // nothing to remove

    EXPECT_EQ(app.call("plugin:autostart|enable"), PluginApp::resolved(nullptr));
    // The entry names the running executable, which here is the test binary itself.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(testing::read_text(entry),
              "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Talvero\nExec=\"" + executable +
                  "\"\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    EXPECT_EQ(testing::mode_of(entry), 0644u);
    // Asked from another window: the answer comes from the shared entry, not from what one page
    // did.
    EXPECT_EQ(app.call("plugin:autostart|is_enabled", Json::object(), "dashboard"),
              PluginApp::resolved(true));
    EXPECT_EQ(app.call("plugin:autostart|enable"), PluginApp::resolved(nullptr));  // again: same entry

    EXPECT_EQ(app.call("plugin:autostart|disable"), PluginApp::resolved(nullptr));
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_EQ(app.call("plugin:autostart|is_enabled"), PluginApp::resolved(false));
    EXPECT_EQ(app.call("plugin:autostart|enable", Json::object(), "capture-overlay-0"),
              PluginApp::rejected("Command plugin:autostart|enable not allowed by ACL"));
}

TEST_F(AutostartPluginApp, AHiddenEntryIsNotEnabledUntilEnabledAgain) {
    PluginApp app(plugins(), testing::program_authority());
    // Nothing has been enabled yet, so the test makes the directory itself.
    std::filesystem::create_directories(entry.parent_path());
    // The spaces around the equals sign are deliberate: the key must be recognised with them.
    testing::write_text(entry, "[Desktop Entry]\nType=Application\nExec=talvero\nHidden = true\n");
    EXPECT_EQ(app.call("plugin:autostart|is_enabled"), PluginApp::resolved(false));
    // Enabling has to replace the existing file; leaving it because it exists would keep it
    // hidden.
    EXPECT_EQ(app.call("plugin:autostart|enable"), PluginApp::resolved(nullptr));
    EXPECT_EQ(app.call("plugin:autostart|is_enabled"), PluginApp::resolved(true));
}

TEST(DesktopEntry, QuotesTheExecutableAndRefusesWhatAnEntryCannotHold) {
    // Two layers of escaping meet here. Inside the quotes a double quote, dollar sign, backtick or
    // backslash gets a backslash before it, and then each backslash is doubled for the file. So a
    // dollar sign ends up behind two backslashes, and a single backslash becomes four. The percent
    // sign is doubled, since a single one starts a field code.
    EXPECT_EQ(autostart_entry("Talvero", "/opt/My Apps/50%/\"t$x`\\talvero").value(),
              "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Talvero\n"
              "Exec=\"/opt/My Apps/50%%/\\\\\"t\\\\$x\\\\`\\\\\\\\talvero\"\n"
              "Terminal=false\nX-GNOME-Autostart-enabled=true\n");
    // A line break would end the Exec line early, and a relative path would depend on the
    // directory the login session starts in.
    EXPECT_FALSE(autostart_entry("Talvero", "/opt/line\nbreak/talvero"));
    EXPECT_FALSE(autostart_entry("Talvero", "relative/talvero"));

    // An entry without a Hidden key counts as enabled.
    EXPECT_TRUE(entry_starts_at_login("[Desktop Entry]\nExec=x\n"));
    // Only the main group decides: Hidden=true under a desktop action does not count.
    EXPECT_TRUE(entry_starts_at_login("[Desktop Entry]\nHidden=false\n[Desktop Action a]\nHidden=true\n"));
    // A leading comment and CRLF line ends must not keep the group or the value from being
    // recognised.
    EXPECT_FALSE(entry_starts_at_login("# c\n[Desktop Entry]\r\nHidden=true\r\n"));
}

}  // namespace
}  // namespace talvero::plugins::autostart
