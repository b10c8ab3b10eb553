/*
 * Filters URLs by scheme and starts the launcher as a separate process with the URL as its last
 * argument. The two parts are independent: open does not check the scheme, so callers must ask
 * is_openable_url first. A started child is handed to a detached thread that waits for it, while
 * the caller gets its answer at once.
 */
#include "plugins/opener/url_launcher.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

extern char** environ;

namespace talvero::plugins::opener {

namespace {

constexpr std::string_view kSchemes[] = {"http:", "https:", "mailto:", "tel:"};

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        // Folds ASCII letters by hand, so the result does not depend on the locale.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Ties destruction to scope, so the early return on a failed launch also releases the attributes.
struct SpawnAttributes {
    posix_spawnattr_t value;
    SpawnAttributes() { posix_spawnattr_init(&value); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&value); }
};

struct SpawnFileActions {
    posix_spawn_file_actions_t value;
    SpawnFileActions() { posix_spawn_file_actions_init(&value); }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&value); }
};

}  // namespace

bool is_openable_url(std::string_view url) {
    for (std::string_view scheme : kSchemes) {
        if (starts_with_ignoring_case(url, scheme)) return true;
    }
    return false;
}

UrlLauncher::UrlLauncher(std::vector<std::string> command) : command_(std::move(command)) {}

Result<void> UrlLauncher::open(const std::string& url) const {
    // The pointers borrow from command_ and url, which outlive the spawn call; the array must end
    // with a null.
    std::vector<char*> argv;
    for (const std::string& part : command_) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(const_cast<char*>(url.c_str()));
    argv.push_back(nullptr);

    // The child starts clean: default signal handling, nothing blocked, and none of the host's descriptors
    // (sockets, the database, pipes) beyond the standard three.
    SpawnAttributes attributes;
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes.value, &none);
    posix_spawnattr_setsigdefault(&attributes.value, &all);
    posix_spawnattr_setflags(&attributes.value, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    SpawnFileActions actions;
    posix_spawn_file_actions_addclosefrom_np(&actions.value, 3);

    pid_t child = -1;
    // Searches PATH for the program. The error number is the return value, not errno, so it goes
    // straight to strerror.
    int failure = posix_spawnp(&child, argv[0], &actions.value, &attributes.value, argv.data(), environ);
    if (failure != 0) return error("Failed to launch " + command_.front() + ": " + std::strerror(failure));
    // The process id is captured by value because the thread outlives this call. An interrupted
    // wait is retried; any other result ends the thread.
    std::thread([child] {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return {};
}

}  // namespace talvero::plugins::opener
