/*
 * Builds the application context from the embedded configuration and checks the outcome in detail:
 * identity, icon, granted commands and their scopes. The fixture makes a new context for each of
 * its tests, and tables_of reaches the permission tables behind the context's authority pointer.
 * The expected lists are a deliberate second copy of the configuration, so granting or removing a
 * command has to be repeated here. The last test feeds in altered files and checks that the error
 * names the file at fault.
 */
#include "config/application_context.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/semantic_version.hpp"
#include "framework/runtime_authority.hpp"

namespace talvero::config {
namespace {

using Commands = std::vector<std::string>;

// The returned reference points into the authority owned through the context, so the context must
// outlive it. EXPECT is used because ASSERT returns without a value and cannot stand in a function
// that returns one.
const framework::PermissionTables& tables_of(const framework::Context& context) {
    const auto* authority = dynamic_cast<const framework::RuntimeAuthority*>(context.authority.get());
    EXPECT_NE(authority, nullptr);
    // If the cast fails, callers get these empty tables, so the test goes on to report failed
    // checks instead of following a null pointer.
    static const framework::PermissionTables none;
    return authority ? authority->tables() : none;
}

class ApplicationContextTest : public testing::Test {
protected:
    void SetUp() override {
        auto built = build_context(nullptr);
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
        // context that was not built.
        ASSERT_TRUE(built.ok()) << built.error();
        context = std::move(*built);
    }
    framework::Context context;
};

TEST_F(ApplicationContextTest, CarriesIdentityVersionWindowAndPluginSettings) {
    EXPECT_EQ(context.identifier, "com.brennic.Talvero");
    EXPECT_EQ(context.product_name, "Talvero");
    EXPECT_EQ(context.version, "0.1.9");
    // Together with the literal above, this ties the context to the build settings, so a version
    // bump needs the literal and the parsed form below changed as well.
    EXPECT_EQ(context.version, build_settings().version);
    EXPECT_EQ(*parse_semantic_version(context.version), (SemanticVersion{0, 1, 9, "", ""}));
    // The size is asserted fatally because the next check indexes the first window.
    ASSERT_EQ(context.windows.size(), 1u);
    EXPECT_EQ(context.windows[0].label, "main");
    EXPECT_EQ(context.plugins["sql"]["preload"], Json::array({"sqlite:Talvero.db"}));
    EXPECT_EQ(context.plugins["updater"]["windows"]["installMode"], "passive");
}

TEST_F(ApplicationContextTest, DefaultWindowIconIsTheSphereOnATransparentGround) {
    ASSERT_NE(context.default_window_icon, nullptr);
    const framework::RgbaImage& icon = *context.default_window_icon;
    EXPECT_EQ(icon.width, 495u);
    EXPECT_EQ(icon.height, 504u);
    // 495 times 504 pixels with four bytes each make 997920.
    ASSERT_EQ(icon.pixels.size(), 997'920u);
    const auto alpha = [&](std::size_t x, std::size_t y) {
        // Rows are stored one after another with alpha as the fourth byte. For (494, 503) the
        // index is (503 * 495 + 494) * 4 + 3 = 997919, the last byte of the image.
        return icon.pixels[(y * icon.width + x) * 4 + 3];
    };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(494, 503), 0);
    // This is the middle of the picture, half of 495 and 504 rounded down, and must be fully
    // opaque.
    EXPECT_EQ(alpha(247, 252), 255);
}

TEST_F(ApplicationContextTest, GrantsExactlyTheListedPluginCommandsToTheTwoMainWindows) {
    // Commands are grouped by plugin and compared as vectors, so each list has to follow the order
    // in which tables.allowed yields its names.
    const std::map<std::string, Commands> expected = {
        {"app",
         {"bundle_type", "framework_version", "identifier", "name", "register_listener", "remove_listener",
          "version"}},
        {"autostart", {"disable", "enable", "is_enabled"}},
        {"event", {"emit", "emit_to", "listen", "unlisten"}},
        {"fs", {"mkdir", "open", "read_text_file", "write", "write_file"}},
        {"global-shortcut", {"is_registered", "register", "unregister"}},
        {"http", {"fetch", "fetch_cancel", "fetch_cancel_body", "fetch_read_body", "fetch_send"}},
        {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
        {"keychain", {"get_item", "remove_item", "save_item"}},
        {"macos-permissions",
         {"check_accessibility_permission", "check_camera_permission", "check_full_disk_access_permission",
          "check_input_monitoring_permission", "check_microphone_permission",
          "check_screen_recording_permission", "request_accessibility_permission",
          "request_camera_permission", "request_full_disk_access_permission",
          "request_input_monitoring_permission", "request_microphone_permission",
          "request_screen_recording_permission"}},
        {"menu",
         {"append",
          "create_default",
          "get",
          "insert",
          "is_checked",
          "is_enabled",
          "items",
          "new",
          "popup",
          "prepend",
          "remove",
          "remove_at",
          "set_accelerator",
          "set_as_app_menu",
          "set_as_help_menu_for_nsapp",
          "set_as_window_menu",
          "set_as_windows_menu_for_nsapp",
          "set_checked",
          "set_enabled",
          "set_icon",
          "set_text",
          "text"}},
        {"opener", {"open_url", "reveal_item_in_dir"}},
        {"path",
         {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
          "resolve_directory"}},
        {"posthog", {"alias", "capture", "get_config", "get_distinct_id", "identify", "reset"}},
        // Lets a finished update restart the program.
        {"process", {"restart"}},
        {"resources", {"close"}},
        {"shell", {"open"}},
        // Runs the statements of one operation in one transaction.
        {"sql", {"batch", "close", "execute", "load", "select"}},
        {"tray",
         {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
          "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
        {"updater", {"check", "download_and_install"}},
        {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
        {"window",
         {"available_monitors",
          "current_monitor",
          "cursor_position",
          "get_all_windows",
          "inner_position",
          "inner_size",
          "internal_toggle_maximize",
          "is_always_on_top",
          "is_closable",
          "is_decorated",
          "is_enabled",
          "is_focused",
          "is_fullscreen",
          "is_maximizable",
          "is_maximized",
          "is_minimizable",
          "is_minimized",
          "is_resizable",
          "is_visible",
          "monitor_from_point",
          "outer_position",
          "outer_size",
          "primary_monitor",
          "scale_factor",
          "start_dragging",
          "theme",
          "title"}},
    };
    const auto& tables = tables_of(context);
    std::map<std::string, Commands> granted;
    for (const auto& [name, grants] : tables.allowed) {
        const auto bar = name.find('|');
        // The check is fatal because the substr calls below rely on the bar being found.
        ASSERT_TRUE(name.starts_with("plugin:") && bar != std::string::npos) << name;
        // For "plugin:http|fetch" the bar is at 11. Skipping the seven characters of "plugin:"
        // leaves four for "http", and the rest after the bar is "fetch".
        granted[name.substr(7, bar - 7)].push_back(name.substr(bar + 1));
        // One grant per command is required before grants[0] is read below. A second one would
        // mean that two sources grant the same command.
        ASSERT_EQ(grants.size(), 1u) << name;
        EXPECT_TRUE(grants[0].local) << name;
        EXPECT_EQ(grants[0].windows, (Commands{"dashboard", "main"})) << name;
    }
    EXPECT_EQ(granted, expected);
    // The lists above add up to 137, so this number changes with them.
    EXPECT_EQ(tables.allowed.size(), 137u);
    EXPECT_TRUE(tables.denied.empty());
}

TEST_F(ApplicationContextTest, HttpCommandsAreScopedInTheirSetsOrderAndOtherPluginsGloballyScoped) {
    const auto& tables = tables_of(context);
    // The inner braces build a Json object with a single url member, not an array of two strings.
    const std::vector<Json> http_urls = {{{"url", "http://**"}}, {{"url", "https://**"}}};
    // Keys are numbered from 1 in the order in which the commands stand in their permission sets,
    // not by name: fetch_send comes before fetch_read_body. Reordering those sets changes the
    // expected numbers.
    const std::pair<const char*, std::uint64_t> keys[] = {{"fetch", 1},
                                                          {"fetch_cancel", 2},
                                                          {"fetch_send", 3},
                                                          {"fetch_read_body", 4},
                                                          {"fetch_cancel_body", 5}};
    for (const auto& [command, key] : keys) {
        // The key found in the grant leads to the scope entry checked next. A missing command or
        // key makes at() throw, which also fails the test.
        EXPECT_EQ(tables.allowed.at(std::string("plugin:http|") + command).at(0).scope_key, key) << command;
        EXPECT_EQ(tables.command_scopes.at(key).allow, http_urls) << command;
        EXPECT_TRUE(tables.command_scopes.at(key).deny.empty()) << command;
    }
    // Together with the loop above, this shows that no scope exists beyond those of the five http
    // commands.
    EXPECT_EQ(tables.command_scopes.size(), 5u);
    for (const auto& [name, grants] : tables.allowed) {
        if (!name.starts_with("plugin:http|")) {
            // Commands outside http carry no scope key of their own. Where their plugin is
            // limited, the limit sits in global_scopes under the plugin's name.
            EXPECT_FALSE(grants[0].scope_key) << name;
        }
    }

    // The opener and shell plugins share this list, and the comparison includes its order.
    const std::vector<Json> web_and_mail = {
        {{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}};
    // Four entries are expected and four plugins are looked up below, so a scope for a further
    // plugin would be noticed.
    ASSERT_EQ(tables.global_scopes.size(), 4u);
    // The only event a page may send to the other windows.
    EXPECT_EQ(tables.global_scopes.at("event").allow,
              (std::vector<Json>{{{"event", "conversationDeleted"}}}));
    EXPECT_EQ(tables.global_scopes.at("opener").allow, web_and_mail);
    EXPECT_EQ(tables.global_scopes.at("shell").allow, web_and_mail);
    // The folder and its contents are separate entries, and $APPDATA is still an unexpanded
    // placeholder at this stage.
    EXPECT_EQ(tables.global_scopes.at("fs").allow,
              (std::vector<Json>{{{"path", "$APPDATA/documents"}}, {{"path", "$APPDATA/documents/**"}}}));
    for (const auto& [plugin, scope] : tables.global_scopes) EXPECT_TRUE(scope.deny.empty()) << plugin;
}

TEST(ApplicationContextFilesTest, AFaultyPermissionFileIsNamed) {
    // The real files serve as the starting point, so each case differs from a working
    // configuration in one file.
    const std::vector<EmbeddedFile> base(embedded_files().begin(), embedded_files().end());
    // Each case names a path through its replacement, and the expected message begins with that
    // same path. The first continues with the record reader's own error text, including the field
    // it stopped at.
    const struct {
        const char* name;
        EmbeddedFile replacement;
        std::string message;
    } cases[] = {
        {"manifest of the wrong shape",
         {"permissions/sql.json", R"({"name": "sql", "commands": "load"})"},
         "permissions/sql.json: invalid type: string \"load\", expected an array at `commands`"},
        {"capability naming an unknown permission",
         {"capabilities/default.json", R"({"identifier": "default", "windows": ["main"], "local": true,
                                            "permissions": ["sql:allow-drop"]})"},
         "capabilities/default.json: unknown permission `sql:allow-drop`"},
        {"no capability",
         {"capabilities/default.json", ""},
         "capabilities/default.json is not among the configuration files"},
    };
    for (const auto& c : cases) {
        // An empty replacement leaves the file out.
        std::vector<EmbeddedFile> files;
        // Walking the base list keeps the replacement at the original file's position, so the
        // order of the files does not change.
        for (const auto& file : base) {
            if (file.path != c.replacement.path) {
                files.push_back(file);
            } else if (!c.replacement.text.empty()) {
                files.push_back(c.replacement);
            }
        }
        // This overload takes the files as a span that refers to the local vector, which therefore
        // has to live through the call.
        auto built = build_context(std::span(files), build_settings(), nullptr);
        ASSERT_FALSE(built.ok()) << c.name;
        EXPECT_EQ(built.error(), c.message) << c.name;
    }
}

}  // namespace
}  // namespace talvero::config
