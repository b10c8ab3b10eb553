#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/file_contents.hpp"
#include "support/temp_directory.hpp"

namespace talvero::testing {

// A stand-in for the desktop's URL launcher: a real program that writes the arguments it received, one per
// line, to a file, as xdg-open would receive them.
class LaunchRecorder {
public:
    LaunchRecorder() {
        write_text(script_, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (dir_.path() / "args.tmp").string() +
                                "\"\nmv \"" + (dir_.path() / "args.tmp").string() + "\" \"" +
                                args_file().string() + "\"\n");
        std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
    }

    std::string program() const { return script_.string(); }
    std::filesystem::path args_file() const { return dir_.path() / "args"; }
    const std::filesystem::path& directory() const { return dir_.path(); }

    // The arguments of the last launch, waiting for it to happen; empty when none came.
    std::string take_arguments() {
        for (int waited = 0; waited < 500 && !std::filesystem::exists(args_file()); ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::string text = read_text(args_file());
        std::filesystem::remove(args_file());
        return text;
    }

private:
    TempDirectory dir_;
    std::filesystem::path script_ = dir_.path() / "launcher";
};

// The children of this process that have ended but were never waited for.
inline int zombie_children() {
    int zombies = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...; comm may hold spaces, so read after the last ')'.
        auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && state == 'Z' &&
            parent == ::getpid()) {
            ++zombies;
        }
    }
    return zombies;
}

}  // namespace talvero::testing
