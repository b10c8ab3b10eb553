/*
 * Restarts the application by replacing its process image, so the process id stays the same. The
 * program's details are captured when the plugin is built and passed to exec_ on restart; with
 * exec_program, control comes back only on failure.
 */
#include "plugins/process/process_plugin.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "plugins/support/plugin_command.hpp"

namespace talvero::plugins::process {

Result<void> exec_program(const RunningProgram& program) {
    if (program.executable.empty()) return error("the program's executable is unknown");
    std::vector<std::string> arguments = program.arguments;
    // By convention the first argument is the program's name, so an unknown command line still
    // yields one.
    if (arguments.empty()) arguments.push_back(program.executable.string());
    std::vector<char*> argv;
    // The pointers refer into the local copy, which must not change from here on.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(program.executable.c_str(), argv.data());
    // execv returns only on failure, so errno needs no test.
    return error(std::strerror(errno));
}

ProcessPlugin::ProcessPlugin(RunningProgram program, ProgramExec exec)
    : program_(std::move(program)), exec_(std::move(exec)) {}

Result<void> ProcessPlugin::init(const framework::AppHandle&) { return {}; }

bool ProcessPlugin::handle(framework::PluginCall& call) {
    static constexpr Command<ProcessPlugin> commands[] = {
        {"restart", &ProcessPlugin::restart},
    };
    return run_command(*this, commands, call);
}

void ProcessPlugin::restart(framework::PluginCall& call) {
    run_now<NoArgs>(call, [&](const NoArgs&) -> Result<void> {
        auto restarted = exec_(program_);
        if (!restarted) return error("Failed to restart: " + restarted.error());
        // Reached only when the supplied exec_ returns success, which exec_program does not.
        return {};
    });
}

}  // namespace talvero::plugins::process
