/*
 * Checks how the embedded talvero.conf.json and the settings supplied by the build become the
 * application's configuration. The first two tests hand the file's text straight to
 * read_compiled_config and compare the typed result, once with only a version set and once with
 * deployment values. The last one loads the same text as a JSON tree, breaks it in one place per
 * case and sends the re-serialised text through build_context, pinning down the exact error. The
 * tests share no mutable state, so their order does not matter.
 */
#include "config/compiled_config.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/strict_json.hpp"
#include "config/application_context.hpp"
#include "config/embedded_files.hpp"

namespace talvero::config {
namespace {

// Looks the file up by its exact path and returns a copy of its text. A path that is not embedded
// gives an empty string rather than a failure, so it is the caller's parse that meets the problem.
std::string embedded_text(std::string_view path) {
    const auto files = embedded_files();
    const auto found =
        std::find_if(files.begin(), files.end(), [path](const auto& file) { return file.path == path; });
    return found == files.end() ? std::string() : std::string(found->text);
}

// Parses anew on each call, so one case can alter its tree without touching the next one's.
Json embedded_config() { return Json::parse(embedded_text("talvero.conf.json")); }

// Only the version is filled in; the test that needs an endpoint and a key builds its own
// settings.
constexpr BuildSettings no_deployment{"0.1.9", "", "", ""};

TEST(CompiledConfigTest, MainWindowIsTheHiddenBorderlessOverlayBar) {
    auto config = read_compiled_config(embedded_text("talvero.conf.json"), no_deployment);
    ASSERT_TRUE(config.ok()) << config.error();
    // Has to stop the test on a mismatch, because the next line takes a reference to element 0.
    ASSERT_EQ(config->app.windows.size(), 1u);
    const framework::WindowConfig& main = config->app.windows[0];
    EXPECT_EQ(main.label, "main");
    EXPECT_TRUE(main.create);
    EXPECT_EQ(main.url, "index.html");
    EXPECT_EQ(main.title, "Talvo AI - AI Assistant");
    EXPECT_EQ(main.width, 600);
    EXPECT_EQ(main.height, 54);
    // The chain is true as soon as one of the six is set, so a single check demands that position
    // and size limits are all left open.
    EXPECT_FALSE(main.x || main.y || main.min_width || main.min_height || main.max_width || main.max_height);
    EXPECT_FALSE(main.center);
    EXPECT_FALSE(main.visible);
    EXPECT_FALSE(main.focus);
    EXPECT_TRUE(main.focusable);
    EXPECT_FALSE(main.resizable);
    EXPECT_TRUE(main.maximizable && main.minimizable && main.closable);
    EXPECT_FALSE(main.maximized || main.fullscreen || main.always_on_top || main.always_on_bottom);
    EXPECT_TRUE(main.visible_on_all_workspaces);
    EXPECT_TRUE(main.content_protected);
    EXPECT_TRUE(main.skip_taskbar);
    EXPECT_TRUE(main.transparent);
    EXPECT_FALSE(main.decorations);
    EXPECT_FALSE(main.shadow);
    EXPECT_TRUE(main.drag_drop);
    EXPECT_FALSE(main.incognito);
    EXPECT_FALSE(main.zoom_hotkeys);

    EXPECT_EQ(config->build.dev_url, "http://localhost:1420/");
    EXPECT_EQ(config->plugins["sql"], Json({{"preload", {"sqlite:Talvero.db"}}}));
}

TEST(CompiledConfigTest, DeploymentSettingsComeFromTheBuild) {
    auto silent = read_compiled_config(embedded_text("talvero.conf.json"), no_deployment);
    ASSERT_TRUE(silent.ok()) << silent.error();
    // Comparing the whole object, rather than key by key, also rules out members nobody expected.
    EXPECT_EQ(
        silent->plugins["updater"],
        Json({{"windows", {{"installMode", "passive"}}}, {"endpoints", Json::array()}, {"pubkey", ""}}));

    // The endpoint is a single string here but a one-element array in the plugin's settings, so
    // the reader has to wrap it, while the version and public key pass through unchanged.
    const BuildSettings deployed{"1.2.3", "https://updates.example/api/update", "UldTMkpLTA==", "phc_key"};
    auto config = read_compiled_config(embedded_text("talvero.conf.json"), deployed);
    ASSERT_TRUE(config.ok()) << config.error();
    EXPECT_EQ(config->version, "1.2.3");
    EXPECT_EQ(config->plugins["updater"]["endpoints"], Json::array({"https://updates.example/api/update"}));
    EXPECT_EQ(config->plugins["updater"]["pubkey"], "UldTMkpLTA==");
}

TEST(CompiledConfigTest, RefusesWhatTheProgramCannotHonour) {
    const struct {
        const char* name;
        std::function<void(Json&)> change;
        // The complete error, compared to the last character, so that a case cannot pass because
        // some other check refused the configuration first.
        std::string message;
    } cases[] = {
        {"content security policy", [](Json& c) { c["app"]["security"]["csp"] = "default-src 'self'"; },
         "talvero.conf.json: app.security: the framework serves no content security policy; `csp` and "
         "`dev_csp` "
         "must be null"},
        {"frozen prototype", [](Json& c) { c["app"]["security"]["freeze_prototype"] = true; },
         "talvero.conf.json: app.security: `freeze_prototype` is not supported"},
        {"isolation pattern", [](Json& c) { c["app"]["security"]["pattern"] = "isolation"; },
         "talvero.conf.json: app.security: `pattern` must be \"direct\""},
        {"global API object", [](Json& c) { c["app"]["with_global_api"] = true; },
         "talvero.conf.json: app: `with_global_api` is not supported"},
        {"identifier leaving its directory", [](Json& c) { c["identifier"] = "../com.brennic.Talvero"; },
         "talvero.conf.json: `identifier` cannot name a directory: ../com.brennic.Talvero"},
        {"development server without scheme", [](Json& c) { c["build"]["dev_url"] = "localhost:1420"; },
         "talvero.conf.json: build.dev_url is no http(s) URL: localhost:1420"},
        {"development server port", [](Json& c) { c["build"]["dev_url"] = "http://localhost:99999/"; },
         "talvero.conf.json: build.dev_url is no http(s) URL: http://localhost:99999/"},
        {"two windows of one label", [](Json& c) { c["app"]["windows"].push_back(c["app"]["windows"][0]); },
         "talvero.conf.json: two windows are labelled `main`"},
        {"window setting left out", [](Json& c) { c["app"]["windows"][0].erase("visible"); },
         "talvero.conf.json: missing field `visible` at `app.windows[0]`"},
        {"mistyped window setting", [](Json& c) { c["app"]["windows"][0]["width"] = "600"; },
         "talvero.conf.json: invalid type: string \"600\", expected f64 at `app.windows[0].width`"},
        {"updater settings of another shape", [](Json& c) { c["plugins"]["updater"] = "https://x"; },
         "talvero.conf.json: plugins.updater must be an object"},
    };
    for (const auto& c : cases) {
        Json config = embedded_config();
        c.change(config);
        // The changed tree goes back to text because build_context takes files, not trees. The
        // named variable keeps that text alive until the call has read it.
        const std::string text = to_json_text(config);
        const std::vector<EmbeddedFile> files = {{"talvero.conf.json", text}};
        auto context = build_context(std::span(files), no_deployment, nullptr);
        // A configuration wrongly accepted ends the whole test here, since there would be no error
        // to read on the next line.
        ASSERT_FALSE(context.ok()) << c.name;
        EXPECT_EQ(context.error(), c.message) << c.name;
    }

    // Written as raw text because a JSON tree keeps one value per key and cannot hold `identifier`
    // twice. The reader must notice the repetition while parsing instead of letting one of the
    // values win.
    const std::vector<EmbeddedFile> repeated = {
        {"talvero.conf.json", R"({"identifier": "a", "identifier": "b"})"}};
    auto context = build_context(std::span(repeated), no_deployment, nullptr);
    ASSERT_FALSE(context.ok());
    EXPECT_EQ(context.error(), "talvero.conf.json: duplicate field `identifier`");
}

}  // namespace
}  // namespace talvero::config
