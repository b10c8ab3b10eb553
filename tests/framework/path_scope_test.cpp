/*
 * Exercises the path check of the framework against a real directory tree with symbolic links. The
 * fixture builds the tree and a global scope that admits the data directory; each test passes path
 * strings through the check and looks at the resolved path or the refusal. Tests that need other
 * rules add a command scope or build scopes of their own.
 */
#include "framework/path_scope.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_directory.hpp"

namespace talvero::framework {
namespace {

namespace fs = std::filesystem;

// A data directory with a documents folder, a folder outside it, and links: one out of the data directory,
// one that stays inside, one that leads nowhere, and a second name for the data directory's parent.
class PathScopeTest : public ::testing::Test {
protected:
    // The link targets matter to the tests: `escape` leads to a folder that exists, while
    // `dangling` names a file that is never created, so its target cannot be found by looking at
    // the disk.
    void SetUp() override {
        fs::create_directories(app_data / "documents");
        fs::create_directories(outside);
        std::ofstream(outside / "secret.txt") << "secret";
        fs::create_directory_symlink(outside, app_data / "escape");
        fs::create_directory_symlink(app_data / "documents", app_data / "inner");
        fs::create_symlink(outside / "planted.txt", app_data / "dangling");
        fs::create_directory_symlink(root / "share", root / "linked-share");
        // Two patterns, one for the directory itself and one for what lies below it; the second
        // list, the denied patterns, stays empty here.
        scopes.global = Scope{{Json{{"path", "$APPDATA"}}, Json{{"path", "$APPDATA/**"}}}, {}};
    }

    Result<fs::path> check(const std::string& path) const { return check_path(scopes, app_data, path); }

    talvero::testing::TempDirectory temp;
    // Made canonical because the check answers with links resolved; a temporary directory that is
    // itself reached through a link would otherwise make the expected paths differ. The members
    // below build on this one, so their order counts.
    const fs::path root = fs::canonical(temp.path());
    const fs::path app_data = root / "share" / "com.brennic.Talvero";
    const fs::path outside = root / "outside";
    CommandScopes scopes;
};

TEST_F(PathScopeTest, AdmitsTheDataDirectoryAndEverythingBelowIt) {
    // Each case pairs the path as a caller writes it with the path the command should work on.
    // Files need not exist: `not/yet/made/notes.txt` is admitted although none of its folders are
    // there.
    const struct {
        std::string path;
        fs::path resolved;
    } cases[] = {
        {app_data.string(), app_data},
        {(app_data / "documents").string(), app_data / "documents"},
        {(app_data / "documents/Product sheet.pdf").string(), app_data / "documents/Product sheet.pdf"},
        {(app_data / "not/yet/made/notes.txt").string(), app_data / "not/yet/made/notes.txt"},
        {app_data.string() + "/./documents//a.txt", app_data / "documents/a.txt"},
        // A link that stays inside is followed: the command works on where it leads.
        {(app_data / "inner/a.txt").string(), app_data / "documents/a.txt"},
        // So is a link in the path to the data directory itself.
        {(root / "linked-share/com.brennic.Talvero/documents/a.txt").string(), app_data / "documents/a.txt"},
    };
    for (const auto& c : cases) {
        auto resolved = check(c.path);
        ASSERT_TRUE(resolved.ok()) << c.path << ": " << resolved.error();
        EXPECT_EQ(*resolved, c.resolved) << c.path;
    }
}

TEST_F(PathScopeTest, RefusesPathsThatLeadOutOfTheDataDirectory) {
    // `documents/..` is refused although it would lead back to the admitted data directory, so a
    // parent step is enough for refusal. The `-other` folder shares the data directory's name only
    // as a string prefix, not as a component. The last case passes an explicit length of 21 (16
    // characters, the null, then 4) so that the string keeps what follows the null.
    const std::string cases[] = {
        app_data.string() + "/documents/../../x",
        app_data.string() + "/documents/..",
        (app_data / "escape/secret.txt").string(),
        (app_data / "escape").string(),
        (app_data / "escape/new.txt").string(),
        (app_data / "dangling").string(),
        (outside / "secret.txt").string(),
        (root / "share").string(),
        (root / "share/com.brennic.Talvero-other/x").string(),
        "documents/a.txt",
        "",
        app_data.string() + std::string("/documents/a.txt\0.bak", 21),
    };
    for (const auto& path : cases) {
        auto resolved = check(path);
        ASSERT_FALSE(resolved.ok()) << path;
        EXPECT_EQ(resolved.error(), "forbidden path: " + path);
    }
}

TEST_F(PathScopeTest, DeniedPatternsWinAndOtherPatternsMatchByComponent) {
    // The command scope adds to the global one: its allowed pattern opens files outside the data
    // directory, and its denied pattern cuts a folder out of what the global scope admits.
    scopes.command.push_back(Scope{{Json{{"path", (outside / "*.txt").string()}}},
                                   {Json{{"path", "$APPDATA/documents/private/**"}}}});
    EXPECT_TRUE(check((outside / "secret.txt").string()).ok());
    // `*` stays within one component, so `sub/secret.txt` does not match `*.txt`.
    EXPECT_FALSE(check((outside / "sub/secret.txt").string()).ok());
    EXPECT_FALSE(check((app_data / "documents/private").string()).ok());
    EXPECT_FALSE(check((app_data / "documents/private/a/b").string()).ok());
    EXPECT_TRUE(check((app_data / "documents/public/a").string()).ok());
}

TEST_F(PathScopeTest, PatternsThatCanMatchNothingAdmitNothing) {
    CommandScopes odd;
    // Five entries that must have no effect: another variable, a relative pattern, one with a
    // parent step, one under the key `url`, and a bare string instead of an object.
    odd.global = Scope{{Json{{"path", "$HOME/**"}}, Json{{"path", "relative/**"}},
                        Json{{"path", "$APPDATA/../**"}}, Json{{"url", "$APPDATA/**"}}, Json("$APPDATA/**")},
                       {}};
    EXPECT_FALSE(check_path(odd, app_data, (app_data / "a").string()).ok());
    EXPECT_FALSE(check_path(odd, app_data, (root / "share/a").string()).ok());
    // Without a usable data directory, `$APPDATA` matches nothing.
    EXPECT_FALSE(check_path(scopes, "relative/data", (app_data / "a").string()).ok());
}

}  // namespace
}  // namespace talvero::framework
