// The self-update plugin and the restart, against a loopback HTTPS server whose certificate only this test
// trusts: a newer signed package installs and runs on restart; a tampered package, another key, a signature
// made for another version or another architecture's package, an older version and plain http leave the
// installed program as it was.
#include "plugins/updater/updater_plugin.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugins/plugin_app.hpp"
#include "plugins/process/process_plugin.hpp"
#include "plugins/updater/minisign_signer.hpp"
#include "plugins/updater/release_comment.hpp"
#include "support/file_contents.hpp"
#include "support/temp_directory.hpp"

namespace talvero::plugins::updater {
namespace {

using testing::MinisignSigner;
using testing::PluginApp;

// The build supplies this directory; the server's certificate and private key are read from it.
const std::filesystem::path kFixtures = TALVERO_UPDATER_FIXTURES;
// The installed program before an update. The tests that expect no install compare the file with
// this text byte for byte.
constexpr const char* kInstalled = "#!/bin/sh\necho installed 0.1.9\n";

// Gives each test an installed program in its own temporary directory and an HTTPS server on a
// thread of its own. A test calls publish() to set what the server answers, then start() to run
// the plugin against it. The handlers read the answers at request time, so a later publish() takes
// effect without restarting the server.
class UpdaterPluginTest : public ::testing::Test {
protected:
    // The handlers are in place before the listening thread starts, and the port is bound first so
    // that address() can name it as soon as SetUp returns.
    void SetUp() override {
        testing::write_text(executable(), kInstalled);
        std::filesystem::permissions(executable(), std::filesystem::perms(0755));
        server.Get("/api/update", [this](const httplib::Request&, httplib::Response& response) {
            // Both routes count, so a count of zero means that neither the manifest nor the
            // package was asked for.
            ++requests;
            // The handler runs on a server thread while publish() writes from the test's thread.
            std::lock_guard lock(mutex);
            response.set_content(manifest, "application/json");
        });
        server.Get("/package", [this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            std::lock_guard lock(mutex);
            response.set_content(package, "application/octet-stream");
        });
        port = server.bind_to_any_port("127.0.0.1");
        // If binding fails, this leaves SetUp before the thread exists, and stop_server() then
        // finds nothing to join.
        ASSERT_GT(port, 0);
        listener = std::thread([this] { server.listen_after_bind(); });
    }

    void TearDown() override { stop_server(); }

    // May be called twice: the restart test stops the server early and TearDown calls it again.
    // After the join the thread is no longer joinable, so the second call returns at once. Without
    // the join, destroying the running std::thread would terminate the whole test program.
    void stop_server() {
        if (!listener.joinable()) return;
        server.stop();
        listener.join();
    }

    std::filesystem::path executable() const { return directory.path() / "talvero"; }

    // The signature a publisher makes for a release: its version and the package's name in the comment.
    std::string sign_release(const std::string& bytes, const std::string& version,
                             std::string_view file = kPackageFile) const {
        // The third argument replaces the signer's default comment, which carries no version
        // field. For version 0.2.0 the comment reads timestamp, version:0.2.0 and file:NAME,
        // parted by tabs.
        return signer.sign(bytes, true,
                           "timestamp:1765965600\tversion:" + version + "\tfile:" + std::string(file));
    }
    // Needs the port that SetUp bound. With "http" the address still points at the TLS port, so
    // the plain http cases have no working server behind them and expect the refusal that names
    // the address.
    std::string address(const char* scheme, const char* path) const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + path;
    }

    // What the server answers: the release manifest and, at /package, these bytes.
    void publish(const std::string& version, const std::string& bytes, const std::string& signature_file,
                 std::string url = {}) {
        // Manifest and package change under one lock, so no handler reads either of them half
        // written.
        std::lock_guard lock(mutex);
        // The manifest carries the whole signature file encoded once more as Base64, on top of the
        // Base64 lines inside it. An empty url stands for this server's own /package.
        manifest = Json{{"version", version},
                        {"notes", "Faster answers."},
                        {"url", url.empty() ? address("https", "/package") : url},
                        {"signature", MinisignSigner::encode(signature_file)}}
                       .dump();
        package = bytes;
    }

    // An empty endpoint means this server's https manifest. A missing pubkey means the signer's
    // key, but an empty string that is passed in stays empty, because value_or replaces only a
    // missing value. By default the plugin trusts the certificate that the server presents.
    std::unique_ptr<PluginApp> start(std::string endpoint = {}, std::optional<std::string> pubkey = {},
                                     TlsTrust trust = {kFixtures / "loopback_cert.pem"}) {
        std::vector<std::unique_ptr<framework::Plugin>> plugins;
        // The plugin is told which file to replace, so an install writes to the temporary
        // directory and not over the running test program.
        plugins.push_back(std::make_unique<UpdaterPlugin>(UpdaterOptions{executable(), std::move(trust)}));
        Json settings = {
            {"updater",
             {{"endpoints", Json::array({endpoint.empty() ? address("https", "/api/update") : endpoint})},
              {"pubkey", pubkey.value_or(signer.configured_public_key())}}}};
        auto app = std::make_unique<PluginApp>(
            std::move(plugins), std::make_shared<testing::GrantingAuthority>(), std::move(settings));
        // A plugin that fails to start is reported here, apart from the outcome of the commands
        // sent to it later.
        EXPECT_EQ(app->start_error(), "");
        return app;
    }

    // The page's whole update: the check, then, when it found one, the download and install.
    static Json update(PluginApp& app) {
        Json found = app.call("plugin:updater|check");
        // A rejected check and a check that resolves with null both end here and are returned
        // unchanged. A refusal case can therefore expect the check's outcome or the download's
        // without saying which step gave it.
        if (!found.contains("resolved") || !found["resolved"].is_object()) return found;
        return app.call("plugin:updater|download_and_install", {{"rid", found["resolved"]["rid"]}});
    }

    testing::TempDirectory directory;
    MinisignSigner signer;
    // The certificate is the same file that start() hands to the plugin as trusted.
    httplib::SSLServer server{(kFixtures / "loopback_cert.pem").c_str(),
                              (kFixtures / "loopback_key.pem").c_str()};
    int port = 0;
    // The members below are destroyed before this thread object, and the handlers use them.
    // TearDown therefore has to join the thread before destruction of the fixture begins.
    std::thread listener;
    // Atomic because the handlers count on server threads while a test reads the value without
    // taking the mutex.
    std::atomic<int> requests = 0;
    // Guards manifest and package.
    std::mutex mutex;
    std::string manifest;
    std::string package;
};

// Follows one update from the check to the running new program: manifest fields, progress events,
// installed bytes and mode, the spent handle, and last the restart.
TEST_F(UpdaterPluginTest, ANewerSignedPackageInstallsWithProgressAndRunsOnRestart) {
    const std::filesystem::path marker = directory.path() / "restarted";
    // The new program writes its first argument to the marker file. The printf format adds no
    // newline, so the file holds exactly that argument.
    const std::string new_program = "#!/bin/sh\nprintf '%s' \"$1\" > '" + marker.string() + "'\n";
    publish("0.2.0", new_program, sign_release(new_program, "0.2.0"));
    auto app = start();

    Json found = app->call("plugin:updater|check");
    ASSERT_TRUE(found.contains("resolved") && found["resolved"].is_object()) << found;
    EXPECT_EQ(found["resolved"]["version"], "0.2.0");
    EXPECT_EQ(found["resolved"]["currentVersion"], "0.1.9");
    EXPECT_EQ(found["resolved"]["body"], "Faster answers.");
    // The handle is part of the progress event's name and also the argument of the install
    // command.
    const auto rid = found["resolved"]["rid"].get<std::uint32_t>();

    std::mutex events_mutex;
    std::vector<Json> events;
    // Subscribed before the download begins, since the Started event would otherwise be missed.
    app->app().listen(progress_event(rid), [&](const Json& payload) {
        std::lock_guard lock(events_mutex);
        events.push_back(payload);
    });
    EXPECT_EQ(app->call("plugin:updater|download_and_install", {{"rid", rid}}), PluginApp::resolved(nullptr));

    std::lock_guard lock(events_mutex);
    // Started, at least one Progress and Finished. How many chunks arrive depends on the transfer,
    // so only the minimum is fixed.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(),
              (Json{{"event", "Started"}, {"data", {{"contentLength", new_program.size()}}}}));
    EXPECT_EQ(events.back(), (Json{{"event", "Finished"}}));
    // Adds up the chunks between the first and the last event. With three events only index 1 is
    // visited. The sum has to equal the package size, so a lost or repeated chunk shows.
    std::size_t downloaded = 0;
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i]["event"], "Progress");
        downloaded += events[i]["data"]["chunkLength"].get<std::size_t>();
    }
    EXPECT_EQ(downloaded, new_program.size());
    EXPECT_EQ(testing::read_text(executable()), new_program);
    // The replacement has to be executable like the file it replaced, or the restart could not run
    // it.
    EXPECT_EQ(testing::mode_of(executable()), 0755u);
    // Installed, the update and its package are gone.
    EXPECT_EQ(app->call("plugin:updater|install", {{"rid", rid}}),
              PluginApp::rejected("No update with the handle " + std::to_string(rid)));

    // The app and the server's thread are shut down before the fork below. A forked child has only
    // the thread that forked, so a lock held by another thread at that moment would stay locked in
    // it.
    app.reset();
    stop_server();
    // The restart replaces the process, so it runs in a child that the death-test machinery forks.
    const process::RunningProgram installed{executable(), {"talvero", "--restarted"}};
    // On success the restart replaces the child with the new script, which ends with code 0. If
    // the call returns instead, the child leaves with code 3 and the check fails.
    EXPECT_EXIT(
        {
            PluginApp restarter([&] {
                // Built with push_back because a braced list would have to copy its elements, and
                // a unique_ptr cannot be copied.
                std::vector<std::unique_ptr<framework::Plugin>> plugins;
                plugins.push_back(std::make_unique<process::ProcessPlugin>(installed));
                return plugins;
            }());
            restarter.call("plugin:process|restart");
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    // The marker shows that the new program ran and that the arguments were passed on: "talvero"
    // is the program's own name, so "--restarted" arrives as $1.
    EXPECT_EQ(testing::read_text(marker), "--restarted");
}

// Every case runs on the same installed file with a fresh app. A case that changed the file would
// be caught by its own checks at the end of the loop body.
TEST_F(UpdaterPluginTest, RefusalsLeaveTheInstalledProgramUntouched) {
    const std::string new_program = "#!/bin/sh\necho new\n";
    MinisignSigner other;
    // The texts also fix which check speaks first. The package signed with the other key names no
    // version either, yet the key is what gets reported. 0.1.9+rebuilt counts as the same version
    // as 0.1.9, because semantic versioning ignores build metadata when it orders versions.
    const struct {
        const char* name;
        // A function, so that each case publishes its release just before its own app starts;
        // publishing while the table is built would leave only the last release on the server.
        std::function<void()> serve;
        // Empty for the test's https endpoint.
        std::string endpoint;
        // The complete answer: a rejection with its exact text, or null where the check finds
        // nothing newer.
        Json outcome;
    } cases[] = {
        {"tampered package",
         [&] { publish("0.2.0", new_program + "rm -rf ~\n", sign_release(new_program, "0.2.0")); }, "",
         PluginApp::rejected(
             "The update's signature does not verify: the signature does not match the package")},
        {"another key", [&] { publish("0.2.0", new_program, other.sign(new_program)); }, "",
         PluginApp::rejected(
             "The update's signature does not verify: signed with a different key than the configured one")},
        {"an older signed build offered as newer",
         [&] { publish("0.2.0", new_program, sign_release(new_program, "0.1.5")); }, "",
         PluginApp::rejected("The update's signature is not for this release: the signature is for version "
                             "0.1.5, not 0.2.0")},
        {"a signature that names no version",
         [&] { publish("0.2.0", new_program, signer.sign(new_program)); }, "",
         PluginApp::rejected("The update's signature is not for this release: the signature names no single "
                             "version (\"version:X.Y.Z\")")},
        {"the package of another architecture",
         [&] { publish("0.2.0", new_program, sign_release(new_program, "0.2.0", "talvero-linux-riscv64")); },
         "",
         PluginApp::rejected("The update's signature is not for this release: the signature is for the file "
                             "talvero-linux-riscv64, not " +
                             std::string(kPackageFile))},
        {"older version", [&] { publish("0.1.8", new_program, sign_release(new_program, "0.1.8")); }, "",
         PluginApp::resolved(nullptr)},
        {"same version",
         [&] { publish("0.1.9+rebuilt", new_program, sign_release(new_program, "0.1.9+rebuilt")); }, "",
         PluginApp::resolved(nullptr)},
        {"plain http endpoint", [&] { publish("0.2.0", new_program, sign_release(new_program, "0.2.0")); },
         address("http", "/api/update"),
         PluginApp::rejected("Update endpoint must use https: " + address("http", "/api/update"))},
        {"plain http package",
         [&] {
             // The manifest still comes over https, so the refusal concerns the package address
             // alone.
             publish("0.2.0", new_program, sign_release(new_program, "0.2.0"), address("http", "/package"));
         },
         "", PluginApp::rejected("Update download URL must use https: " + address("http", "/package"))},
    };
    for (const auto& c : cases) {
        c.serve();
        auto app = start(c.endpoint);
        EXPECT_EQ(update(*app), c.outcome) << c.name;
        EXPECT_EQ(testing::read_text(executable()), kInstalled) << c.name;
        // The mode is checked beside the bytes, since a refused update could leave the text intact
        // and still change the permissions.
        EXPECT_EQ(testing::mode_of(executable()), 0755u) << c.name;
    }
}

// Covers an empty endpoint list with a valid key, and a valid endpoint with an empty key. In both,
// the check resolves with null and does not reject.
TEST_F(UpdaterPluginTest, WithoutAnEndpointOrAKeyTheCheckFindsNothingAndSendsNothing) {
    // A newer version is on offer, so a null answer cannot mean that the program is up to date.
    publish("0.2.0", "new", signer.sign("new"));
    for (const auto& [endpoint, pubkey] :
         {std::pair<Json, std::string>{Json::array(), signer.configured_public_key()},
          std::pair<Json, std::string>{Json::array({address("https", "/api/update")}), ""}}) {
        // Built by hand because start() turns an empty endpoint into the server's address and so
        // cannot express an empty list.
        std::vector<std::unique_ptr<framework::Plugin>> plugins;
        plugins.push_back(
            std::make_unique<UpdaterPlugin>(UpdaterOptions{executable(), {kFixtures / "loopback_cert.pem"}}));
        PluginApp app(std::move(plugins), std::make_shared<testing::GrantingAuthority>(),
                      {{"updater", {{"endpoints", endpoint}, {"pubkey", pubkey}}}});
        EXPECT_EQ(app.call("plugin:updater|check"), PluginApp::resolved(nullptr)) << endpoint;
    }
    // One count for both configurations, read after both have run.
    EXPECT_EQ(requests, 0);
}

// The empty TlsTrust leaves out the loopback certificate, so fetching the manifest has to fail.
// The comment that names no version plays no part, since the signature is never reached. Only the
// start of the error is compared; the rest is the connection's own description.
TEST_F(UpdaterPluginTest, AServerTheSystemDoesNotTrustIsRefused) {
    publish("0.2.0", "new", signer.sign("new"));
    auto app = start({}, {}, TlsTrust{});
    Json outcome = app->call("plugin:updater|check");
    ASSERT_TRUE(outcome.contains("rejected")) << outcome;
    EXPECT_TRUE(outcome["rejected"].get<std::string>().starts_with("Failed to fetch the update manifest: "))
        << outcome;
}

TEST_F(UpdaterPluginTest, UnknownHandlesSupersededChecksAndAnInstallBeforeTheDownloadAreRefused) {
    publish("0.2.0", "new", sign_release("new", "0.2.0"));
    auto app = start();
    // No check has run yet in this app, so no handle exists.
    EXPECT_EQ(app->call("plugin:updater|download", {{"rid", 99}}),
              PluginApp::rejected("No update with the handle 99"));
    Json earlier = app->call("plugin:updater|check");
    ASSERT_TRUE(earlier.contains("resolved")) << earlier;
    // A second check replaces the first one's update: the earlier handle stops working although
    // nothing was downloaded or installed with it.
    Json found = app->call("plugin:updater|check");
    ASSERT_TRUE(found.contains("resolved")) << found;
    const auto abandoned = earlier["resolved"]["rid"].get<std::uint32_t>();
    EXPECT_EQ(app->call("plugin:updater|download", {{"rid", abandoned}}),
              PluginApp::rejected("No update with the handle " + std::to_string(abandoned)));
    // The newest handle is valid, so this refusal is about the missing download and not about the
    // handle.
    EXPECT_EQ(app->call("plugin:updater|install", {{"rid", found["resolved"]["rid"]}}),
              PluginApp::rejected("The update has not been downloaded"));
    EXPECT_EQ(testing::read_text(executable()), kInstalled);
}

}  // namespace
}  // namespace talvero::plugins::updater
