// The file-access plugin as the pages reach it, with the program's own permission tables: reads, folders and
// new files inside the documents folder of the application data directory, and every way out of it refused.
#include "plugins/fs/fs_plugin.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "common/base64.hpp"
#include "plugins/fs/file_path_arg.hpp"
#include "plugins/plugin_app.hpp"
#include "support/file_contents.hpp"
#include "support/temp_directory.hpp"

namespace talvero::plugins::fs {
namespace {

namespace stdfs = std::filesystem;
using testing::PluginApp;

// The length goes along with the pointer, so bytes that are not text, such as \xFF, are encoded as
// they stand.
std::string base64_of(std::string_view bytes) {
    return base64_encode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// Each test gets a temporary directory that stands in for the user's data home. In it, `documents`
// is the folder pages may use and `outside` is a sibling tree they may not. Members are built in
// declaration order: the three paths derive from `home`, and `app` comes last, so it is also
// destroyed first. `app` is therefore built before SetUp sets XDG_DATA_HOME, and anything that
// read the variable during that construction would miss the temporary directory.
class FsPluginApp : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        stdfs::create_directories(documents);
        stdfs::create_directories(outside);
        testing::write_text(documents / "notes.txt", "Pricing starts at 49 EUR.");
        testing::write_text(outside / "secret.txt", "private");
    }
    // The environment belongs to the whole process, so without this a later test would still see
    // this fixture's directory.
    void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }

    // Static because it runs in the initialiser of `app`. The list is filled with push_back since
    // a braced initialiser would have to copy its elements, which unique_ptr does not allow.
    static std::vector<std::unique_ptr<framework::Plugin>> plugins() {
        std::vector<std::unique_ptr<framework::Plugin>> list;
        list.push_back(std::make_unique<FsPlugin>());
        return list;
    }

    Json read(const std::string& path) { return app.call("plugin:fs|read_text_file", {{"path", path}}); }
    static Json forbidden(const std::string& path) { return PluginApp::rejected("forbidden path: " + path); }

    testing::TempDirectory home;
    stdfs::path data = home.path() / PluginApp::kIdentifier;
    stdfs::path documents = data / "documents";
    stdfs::path outside = home.path() / "Desktop";
    PluginApp app{plugins(), testing::program_authority()};
};

TEST_F(FsPluginApp, ReadsTextFilesInsideTheDataDirectoryAndNothingOutside) {
    // Both links lie inside the allowed folder and only their targets differ: `escape` leads out
    // to the Desktop folder, `alias.txt` back to notes.txt. Reading through the first must fail
    // and through the second succeed, so the decision has to rest on the resolved target.
    stdfs::create_directory_symlink(outside, documents / "escape");
    stdfs::create_symlink(documents / "notes.txt", documents / "alias.txt");
    const std::string notes = (documents / "notes.txt").string();
    const std::string text = "Pricing starts at 49 EUR.";

    struct Case {
        std::string path;
        Json outcome;
    };
    // The outcomes fall into four groups: paths and local file URLs that resolve inside the folder
    // are read; other schemes, and a file URL with a host other than localhost, fail as URLs;
    // relative paths and paths that resolve outside are forbidden; a missing file inside the
    // folder passes the scope and gets the system's own error.
    const Case cases[] = {
        {notes, PluginApp::resolved(text)},
        {"file://" + notes, PluginApp::resolved(text)},
        {"file://localhost" + notes, PluginApp::resolved(text)},
        {(documents / "alias.txt").string(), PluginApp::resolved(text)},
        {(documents / "." / "notes.txt").string(), PluginApp::resolved(text)},
        {"https://example.com/notes.txt", PluginApp::rejected("Must be a file URL.")},
        {"file://fileserver/share/notes.txt", PluginApp::rejected("Must be a file URL.")},
        {(outside / "secret.txt").string(), forbidden((outside / "secret.txt").string())},
        {(documents / ".." / ".." / "Desktop" / "secret.txt").string(),
         forbidden((documents / ".." / ".." / "Desktop" / "secret.txt").string())},
        {(documents / "escape" / "secret.txt").string(),
         forbidden((documents / "escape" / "secret.txt").string())},
        {"documents/notes.txt", forbidden("documents/notes.txt")},
        {"file://" + (outside / "secret.txt").string(), forbidden((outside / "secret.txt").string())},
        {(documents / "missing.txt").string(),
         PluginApp::rejected("Failed to read file " + (documents / "missing.txt").string() +
                             ": No such file or directory")},
    };
    for (const Case& each : cases) EXPECT_EQ(read(each.path), each.outcome) << each.path;
}

TEST_F(FsPluginApp, FileUrlsArePercentDecoded) {
    testing::write_text(documents / "Q3 plan.md", "plan");
    std::string url = "file://" + documents.string() + "/Q3%20plan.md";
    EXPECT_EQ(read(url), PluginApp::resolved("plan"));
    // %2F becomes a slash, while %zz has no hex digits and %4 is one digit short, so both stay as
    // written.
    EXPECT_EQ(file_path_arg("file:///a%2Fb%zz%4").value(), "/a/b%zz%4");
    // The scheme matches in any case, and the query and fragment are dropped from the path.
    EXPECT_EQ(file_path_arg("FILE:///x?y#z").value(), "/x");
    // A plain path is not a URL, so its %20 is part of the file name and must not be decoded.
    EXPECT_EQ(file_path_arg("/plain path%20").value(), "/plain path%20");
    EXPECT_EQ(file_path_arg("javascript:alert(1)").error(), "Must be a file URL.");
}

TEST_F(FsPluginApp, WritesBytesAndReadsThemBackAsText) {
    const std::string folder = (documents / "rag").string();
    const std::string file = folder + "/rag_1700000000000_offer.txt";
    // `rag` does not exist yet, so without `recursive` the missing parents make the call fail; the
    // next call creates the whole chain.
    EXPECT_EQ(
        app.call("plugin:fs|mkdir", {{"path", folder + "/deep/er"}}),
        PluginApp::rejected("Failed to create directory " + folder + "/deep/er: No such file or directory"));
    EXPECT_EQ(
        app.call("plugin:fs|mkdir", {{"path", folder + "/deep/er"}, {"options", {{"recursive", true}}}}),
        PluginApp::resolved(nullptr));
    EXPECT_TRUE(stdfs::is_directory(folder + "/deep/er"));
    // The folder exists by now. A recursive mkdir still succeeds, so a page may repeat it without
    // checking first.
    EXPECT_EQ(app.call("plugin:fs|mkdir", {{"path", folder}, {"options", {{"recursive", true}}}}),
              PluginApp::resolved(nullptr));

    // A byte-order mark, a character and a byte that is no UTF-8 at all.
    const std::string bytes =
        "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
        "e \xFF!";
    // The literal above is split after \x9F because a hex escape takes in as many hex digits as
    // follow, and the `e` would become part of it.
    EXPECT_EQ(app.call("plugin:fs|write_file", {{"path", file}, {"data", base64_of(bytes)}}),
              PluginApp::resolved(nullptr));
    EXPECT_EQ(testing::read_text(file), bytes);
    // Only the read converts: the byte-order mark is dropped and the stray \xFF becomes U+FFFD,
    // while the file keeps its exact bytes, as the line before checks.
    EXPECT_EQ(read(file), PluginApp::resolved("Gr\u00fc\u00dfe \uFFFD!"));
}

TEST_F(FsPluginApp, NeverReplacesAFileThatExists) {
    const std::string document = (documents / "rag_1700000000000_offer.pdf").string();
    const std::string notes = (documents / "notes.txt").string();
    // An ASSERT, since the loop below means nothing unless this first write created the file.
    ASSERT_EQ(app.call("plugin:fs|write_file", {{"path", document}, {"data", base64_of("first")}}),
              PluginApp::resolved(nullptr));
    for (const auto& path : {document, notes}) {
        EXPECT_EQ(app.call("plugin:fs|write_file", {{"path", path}, {"data", base64_of("second")}}),
                  PluginApp::rejected("Failed to write file " + path + ": File exists"));
    }
    EXPECT_EQ(testing::read_text(document), "first");
    EXPECT_EQ(testing::read_text(notes), "Pricing starts at 49 EUR.");

    // A link planted under a new document's name is not followed either, even to a place inside the folder.
    stdfs::create_symlink(documents / "notes.txt", documents / "rag_2_link.txt");
    const std::string link = (documents / "rag_2_link.txt").string();
    // The error names notes.txt and not the link: the path was resolved first, found to be in
    // scope, and then refused because the target exists.
    EXPECT_EQ(app.call("plugin:fs|write_file", {{"path", link}, {"data", base64_of("x")}}),
              PluginApp::rejected("Failed to write file " + notes + ": File exists"));
    EXPECT_EQ(testing::read_text(notes), "Pricing starts at 49 EUR.");
}

TEST_F(FsPluginApp, KeepsPagesOutOfTheRestOfTheDataDirectory) {
    // The database, the web view's local storage and the credential file sit beside the documents folder.
    testing::write_text(data / "Talvero.db", "SQLite format 3");
    stdfs::create_directories(data / "localstorage");
    testing::write_text(data / "localstorage" / "talvero_localhost_0.localstorage", "settings");
    testing::write_text(data / "secure_storage.json", "{}");

    // Some of these files exist and some do not. Both kinds must answer "forbidden path" and not
    // "File exists", so the refusal comes from the scope and does not tell a page which files are
    // there.
    for (const auto& name : {"Talvero.db", "localstorage/talvero_localhost_0.localstorage",
                             "secure_storage.json", "Talvero.db-journal", "localstorage/new"}) {
        const std::string path = (data / name).string();
        EXPECT_EQ(app.call("plugin:fs|write_file", {{"path", path}, {"data", base64_of("x")}}),
                  forbidden(path));
    }
    for (const auto& name : {"Talvero.db", "secure_storage.json"}) {
        const std::string path = (data / name).string();
        EXPECT_EQ(read(path), forbidden(path));
    }
    // The empty name stands for the data directory itself. `recursive` is set so that neither an
    // existing folder nor a missing parent could be the reason for failing.
    for (const auto& name : {"", "cache", "localstorage/sub"}) {
        const std::string path = (data / name).string();
        EXPECT_EQ(app.call("plugin:fs|mkdir", {{"path", path}, {"options", {{"recursive", true}}}}),
                  forbidden(path));
    }
    // As text this path begins with the documents folder, but it resolves to the database one
    // level up.
    const std::string climbing = (documents / ".." / "Talvero.db").string();
    EXPECT_EQ(app.call("plugin:fs|write_file", {{"path", climbing}, {"data", base64_of("x")}}),
              forbidden(climbing));
    stdfs::create_directory_symlink(data, documents / "up");
    const std::string linked = (documents / "up" / "Talvero.db").string();
    EXPECT_EQ(app.call("plugin:fs|write_file", {{"path", linked}, {"data", base64_of("x")}}),
              forbidden(linked));

    // The error replies alone would not show that nothing was touched, so the contents and the
    // absence of new entries are checked on disk.
    EXPECT_EQ(testing::read_text(data / "Talvero.db"), "SQLite format 3");
    EXPECT_EQ(testing::read_text(data / "localstorage" / "talvero_localhost_0.localstorage"), "settings");
    EXPECT_FALSE(stdfs::exists(data / "Talvero.db-journal"));
    EXPECT_FALSE(stdfs::exists(data / "cache"));
}

TEST_F(FsPluginApp, RefusesWritesOutsideTheScopeAndBadData) {
    stdfs::create_directory_symlink(outside, documents / "escape");
    // Unlike the link to notes.txt in the test above, this one points out of the folder. Its
    // target exists too, yet the answer is "forbidden path", so the scope is checked before
    // existence.
    stdfs::create_symlink(outside / "secret.txt", documents / "planted.txt");
    const std::string through_link = (documents / "escape" / "new.txt").string();
    const std::string planted = (documents / "planted.txt").string();
    EXPECT_EQ(app.call("plugin:fs|write_file", {{"path", through_link}, {"data", base64_of("x")}}),
              forbidden(through_link));
    EXPECT_EQ(app.call("plugin:fs|write_file", {{"path", planted}, {"data", base64_of("x")}}),
              forbidden(planted));
    // The parent exists, so a plain mkdir would succeed here if the scope let it through.
    EXPECT_EQ(app.call("plugin:fs|mkdir", {{"path", (outside / "new").string()}}),
              forbidden((outside / "new").string()));
    EXPECT_EQ(testing::read_text(outside / "secret.txt"), "private");
    EXPECT_FALSE(stdfs::exists(outside / "new.txt"));
    EXPECT_FALSE(stdfs::exists(outside / "new"));

    // The decoder's own message is built into the expected text, so rewording it there does not
    // break this test.
    EXPECT_EQ(
        app.call("plugin:fs|write_file", {{"path", (documents / "a.txt").string()}, {"data", "not base64!"}}),
        PluginApp::rejected("invalid args for command `write_file`: `data` is not Base64: " +
                            base64_decode("not base64!").error()));
    EXPECT_EQ(app.call("plugin:fs|write_file", {{"path", (documents / "a.txt").string()}}),
              PluginApp::rejected("invalid args for command `write_file`: missing field `data`"));
    // The path is in scope, so it is the command itself that the permission tables do not grant.
    EXPECT_EQ(app.call("plugin:fs|remove", {{"path", (documents / "notes.txt").string()}}),
              PluginApp::rejected("Command plugin:fs|remove not allowed by ACL"));
    // The same read succeeds from the default window; the label in the last argument is what gets
    // it refused.
    EXPECT_EQ(app.call("plugin:fs|read_text_file", {{"path", (documents / "notes.txt").string()}},
                       "capture-overlay-0"),
              PluginApp::rejected("Command plugin:fs|read_text_file not allowed by ACL"));
}

}  // namespace
}  // namespace talvero::plugins::fs
