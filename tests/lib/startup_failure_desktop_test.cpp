// The real program started on a database it cannot bring up to date: it says why in a dialog, leaves the
// file byte for byte as it was, and ends with status 101 once the dialog is closed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "db/migrations.hpp"
#include "db/open_database.hpp"
#include "lib/x_close_request.hpp"
#include "support/file_contents.hpp"
#include "support/temp_directory.hpp"

extern char** environ;

namespace talvero::lib {
namespace {

using namespace std::chrono_literals;

constexpr const char* kDialogTitle = "Talvero cannot open its database";

// The environment of this test with the program's folders under `home` and no automation.
std::vector<std::string> program_environment(const std::filesystem::path& home) {
    std::vector<std::string> variables;
    for (char** each = environ; *each; ++each) {
        const std::string variable(*each);
        if (!variable.starts_with("HOME=") && !variable.starts_with("XDG_") &&
            !variable.starts_with("TALVERO_AUTOMATION_PORT=")) {
            variables.push_back(variable);
        }
    }
    for (const char* name : {"config", "data", "cache"}) {
        std::string upper(name);
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        variables.push_back("XDG_" + upper + "_HOME=" + (home / name).string());
    }
    variables.push_back("HOME=" + home.string());
    return variables;
}

pid_t start_program(const std::filesystem::path& home, const std::filesystem::path& output) {
    std::vector<std::string> variables = program_environment(home);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::string program = TALVERO_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// The program's exit status, or -1 when it has not ended within the time.
int exit_status_within(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(50ms);
    }
    return -1;
}

TEST(StartupFailure, AMigrationThatFailsIsShownInADialogAndLeavesTheDatabaseAsItWas) {
    testing::TempDirectory home;
    const auto database = home.path() / "config" / "com.brennic.Talvero" / "Talvero.db";
    {
        // Every version but the last applied, and a database that refuses to record the last one: applying
        // it fails after its script ran, so all of it has to be rolled back.
        auto all = db::migrations();
        const std::vector<db::Migration> earlier(all.begin(), all.end() - 1);
        auto connection = db::open_database(database, earlier);
        ASSERT_TRUE(connection) << connection.error();
        ASSERT_TRUE(
            connection->run_script("CREATE TRIGGER refuse BEFORE INSERT ON _talvero_migrations "
                                   "BEGIN SELECT RAISE(ABORT, 'no more versions'); END"));
    }
    ASSERT_FALSE(std::filesystem::exists(database.string() + "-wal"));
    const std::string before = testing::read_text(database);

    const auto output = home.path() / "output.txt";
    const pid_t program = start_program(home.path(), output);
    ASSERT_GT(program, 0);
    bool closed = false;
    for (auto deadline = std::chrono::steady_clock::now() + 60s;
         !closed && std::chrono::steady_clock::now() < deadline;) {
        closed = request_close_of_window_on_screen(kDialogTitle);
        if (!closed) std::this_thread::sleep_for(100ms);
    }
    int status = exit_status_within(program, 30s);
    if (status == -1) {
        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
    }
    EXPECT_TRUE(closed) << "no dialog came up; the program said: " << testing::read_text(output);
    EXPECT_EQ(status, 101) << testing::read_text(output);
    EXPECT_TRUE(testing::read_text(database) == before) << "the database changed";
    EXPECT_TRUE(testing::read_text(output).starts_with(
        "error while running the application: Failed to initialize plugin sql: Failed to apply migration "))
        << testing::read_text(output);
}

}  // namespace
}  // namespace talvero::lib
