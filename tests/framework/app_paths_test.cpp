/*
 * Checks how the configuration and data directories are derived from environment variables. Each
 * test sets the variables through a ScopedEnvironment, then calls the functions and compares the
 * path or the error. The identifier is always the last part of the path.
 */
#include "framework/app_paths.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/scoped_environment.hpp"

namespace talvero::framework {
namespace {

using testing::ScopedEnvironment;

TEST(AppPaths, DirectoriesComeFromXdgVariablesElseHome) {
    struct Case {
        const char* name;
        std::optional<std::string> xdg_config, xdg_data, home;
        std::string config, data;
    };
    // An XDG value counts only if it is an absolute path. Both "config" and an empty text
    // therefore lead to /home/ana/.config, just as an unset variable does.
    const std::vector<Case> cases = {
        {"XDG variables", "/x/config", "/x/data", "/home/ana", "/x/config/com.talvero.app",
         "/x/data/com.talvero.app"},
        {"no XDG variables", std::nullopt, std::nullopt, "/home/ana", "/home/ana/.config/com.talvero.app",
         "/home/ana/.local/share/com.talvero.app"},
        {"empty XDG variables", "", "", "/home/ana", "/home/ana/.config/com.talvero.app",
         "/home/ana/.local/share/com.talvero.app"},
        {"relative XDG variables are ignored", "config", "data", "/home/ana",
         "/home/ana/.config/com.talvero.app", "/home/ana/.local/share/com.talvero.app"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment environment;
        // All three variables are set for every case, with nullopt meaning unset, so the machine's
        // own environment cannot decide a result.
        environment.set("XDG_CONFIG_HOME", c.xdg_config);
        environment.set("XDG_DATA_HOME", c.xdg_data);
        environment.set("HOME", c.home);
        auto config = app_config_dir("com.talvero.app");
        auto data = app_data_dir("com.talvero.app");
        ASSERT_TRUE(config.ok()) << config.error();
        ASSERT_TRUE(data.ok()) << data.error();
        EXPECT_EQ(*config, c.config);
        EXPECT_EQ(*data, c.data);
    }
}

TEST(AppPaths, WithoutXdgVariablesOrHomeThereIsNoDirectory) {
    ScopedEnvironment environment;
    // The configuration variable is left alone, as the data directory does not depend on it.
    environment.set("XDG_DATA_HOME", std::nullopt);
    environment.set("HOME", std::nullopt);
    auto data = app_data_dir("com.talvero.app");
    ASSERT_FALSE(data.ok());
    EXPECT_EQ(data.error(), "Neither XDG_DATA_HOME nor HOME is set to an absolute path");
}

}  // namespace
}  // namespace talvero::framework
