/*
 * Starts an Xvfb process on an unused display number, waits until it accepts a connection, and
 * stops it in the destructor. pid_ is positive only while there is a child left to stop and reap,
 * and ready_ turns true only after a connection has succeeded, so callers check running() before
 * using the display name.
 */
#include "capture/private_x_server.hpp"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

extern char** environ;

namespace talvero::capture::testing {

namespace {

// The lowest display number from 150 up whose lock file and socket are both absent, as ":N".
std::string free_display_name() {
    int number = 150;
    while (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") ||
           std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
        ++number;
    }
    std::string name = ":";
    name += std::to_string(number);
    return name;
}

}  // namespace

PrivateXServer::PrivateXServer(const std::string& screen, const std::vector<std::string>& options)
    : display_name_(free_display_name()) {
    // -noreset matters for the probe below: closing the only connection would otherwise make the
    // server reset itself.
    std::vector<std::string> arguments = {"Xvfb", display_name_, "-screen", "0",
                                          screen, "-nolisten",   "tcp",     "-noreset"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // These pointers lead into the strings of arguments, which must stay unchanged until the spawn
    // call returns.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // A failed spawn leaves the pid unspecified, so it is set back to a value the destructor
        // ignores.
        pid_ = -1;
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Display* display = XOpenDisplay(display_name_.c_str())) {
            XCloseDisplay(display);
            ready_ = true;
            return;
        }
        // The server exited early and has now been reaped; its pid may be reused, so it must not
        // be signalled later. On a timeout pid_ is kept, and the destructor still stops the child.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

PrivateXServer::~PrivateXServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waiting reaps the child, so no zombie is left behind.
        waitpid(pid_, nullptr, 0);
    }
}

}  // namespace talvero::capture::testing
