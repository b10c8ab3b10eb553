/*
 * Checks how a suggested download name is reduced to a plain file name, how a number is added to
 * it, and how a finished download gets its final place. The file tests work in a temporary folder
 * of their own, with a partial file standing for the download that has just ended.
 */
#include "framework/download_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace talvero::framework {
namespace {

namespace fs = std::filesystem;

TEST(DownloadFileName, KeepsOnlyTheNamePart) {
    // Folder parts are dropped, so a suggestion cannot lead out of the download folder. When no
    // usable name remains, as with "notes/" or "..", the name is "download".
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"pricing_discussi.md", "pricing_discussi.md"},
        {"../../.bashrc", ".bashrc"},
        {"/etc/passwd", "passwd"},
        {"notes/", "download"},
        {"..", "download"},
        {"", "download"},
    };
    for (const auto& [suggested, name] : cases) EXPECT_EQ(download_file_name(suggested), name) << suggested;
}

// The number goes before the last dot, so "archive.tar.gz" becomes "archive.tar (2).gz". A leading
// dot does not start an extension, which is why ".env" gets its number at the end.
TEST(DownloadFileName, NumbersBeforeTheExtension) {
    EXPECT_EQ(numbered_file_name("report.md", 1), "report (1).md");
    EXPECT_EQ(numbered_file_name("archive.tar.gz", 2), "archive.tar (2).gz");
    EXPECT_EQ(numbered_file_name("README", 3), "README (3)");
    EXPECT_EQ(numbered_file_name(".env", 1), ".env (1)");
}

class KeepDownload : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder_ = fs::temp_directory_path() / ("talvero-download-test-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path written(std::string_view text) {
        const auto path = folder_ / ".partial";
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the path is returned.
        std::ofstream(path) << text;
        return path;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path folder_;
};

TEST_F(KeepDownload, NeverReplacesAFileAndTakesTheNextFreeNumber) {
    std::ofstream(folder_ / "call.md") << "mine";
    std::ofstream(folder_ / "call (1).md") << "mine too";

    // With "call.md" and "call (1).md" taken, the first download gets 2 and the second 3. Both
    // start from the same partial path, which must be gone at the end.
    const auto first = keep_download(written("first"), folder_, "call.md");
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(*first, folder_ / "call (2).md");
    const auto second = keep_download(written("second"), folder_, "call.md");
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(*second, folder_ / "call (3).md");

    EXPECT_EQ(read(folder_ / "call.md"), "mine");
    EXPECT_EQ(read(folder_ / "call (1).md"), "mine too");
    EXPECT_EQ(read(*first), "first");
    EXPECT_EQ(read(*second), "second");
    EXPECT_FALSE(fs::exists(folder_ / ".partial"));
}

TEST_F(KeepDownload, ReportsAFolderItCannotWriteTo) {
    // A missing target folder is not a taken name: trying higher numbers would never help, so an
    // error must come back.
    const auto kept = keep_download(written("text"), folder_ / "missing", "call.md");
    ASSERT_FALSE(kept);
    EXPECT_NE(kept.error().find("Failed to save the download as"), std::string::npos) << kept.error();
}

}  // namespace
}  // namespace talvero::framework
