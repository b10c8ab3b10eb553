/*
 * Runs the asset embedding tool as a separate process and checks its exit status and message for
 * two inputs it must refuse.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Run {
    int status;
    std::string output;
};

// Runs a command through the shell with standard error joined to standard output, so error
// messages land in the returned text. The status is -1 if the pipe cannot be opened or the process
// did not exit normally, for example when a signal ended it; neither can pass for the expected 1.
Run run(const std::string& command) {
    Run result{-1, {}};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(EmbedAssets, RefusesAFileWhoseKindHasNoContentType) {
    const auto out = std::filesystem::path(testing::TempDir()) / "unknown_kind_assets";
    const auto result = run(std::string(EMBED_ASSETS_TOOL) + " " + UNKNOWN_KIND_DIR + " " + out.string() +
                            " talvero::test::unknown_kind");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("logo.svg: no content type for this kind of file"), std::string::npos)
        << result.output;
    // A refused run must not leave a generated source behind that a later build could pick up.
    EXPECT_FALSE(std::filesystem::exists(out.string() + ".cpp"));
}

TEST(EmbedAssets, RefusesAMissingFolder) {
    const auto out = std::filesystem::path(testing::TempDir()) / "missing_assets";
    const auto result = run(std::string(EMBED_ASSETS_TOOL) + " /nonexistent/dist " + out.string() +
                            " talvero::test::missing");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("/nonexistent/dist is not a directory"), std::string::npos) << result.output;
}

}  // namespace
