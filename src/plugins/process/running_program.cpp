/*
 * Reads the process's own executable path and arguments from /proc, each independently of the
 * other.
 */
#include "plugins/process/running_program.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

namespace talvero::plugins::process {

RunningProgram RunningProgram::current() {
    RunningProgram program;
    std::error_code failure;
    // The error code keeps this from throwing; on failure the path is empty.
    program.executable = std::filesystem::read_symlink("/proc/self/exe", failure);
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    // Each argument ends with a null: "app\0-x\0" gives "app" and "-x", and the last null adds no
    // empty entry.
    while (start < text.size()) {
        const auto end = text.find('\0', start);
        program.arguments.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return program;
}

}  // namespace talvero::plugins::process
