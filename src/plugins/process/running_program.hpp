#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace talvero::plugins::process {

// The program as it was started: read at start-up, before an update can replace the file, whose link in
// /proc then names a deleted file.
struct RunningProgram {
    std::filesystem::path executable;
    // The command line, the program's name first.
    std::vector<std::string> arguments;

    // This process's executable and arguments; empty members when /proc cannot tell.
    static RunningProgram current();
};

}  // namespace talvero::plugins::process
