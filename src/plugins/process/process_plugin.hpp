#pragma once

#include <functional>
#include <string_view>

#include "common/result.hpp"
#include "framework/plugin.hpp"
#include "plugins/process/running_program.hpp"

namespace talvero::plugins::process {

// Replaces this process with the program; returns only when that fails, with the system's reason.
using ProgramExec = std::function<Result<void>(const RunningProgram& program)>;
Result<void> exec_program(const RunningProgram& program);

// The process plugin ("process"): restart replaces the running application with the executable it was
// started from, with the same arguments, so that an installed update runs. It answers only when that
// fails: "Failed to restart: {error}".
class ProcessPlugin final : public framework::Plugin {
public:
    explicit ProcessPlugin(RunningProgram program = RunningProgram::current(),
                           ProgramExec exec = exec_program);

    std::string_view name() const override { return "process"; }
    Result<void> init(const framework::AppHandle& app) override;
    bool handle(framework::PluginCall& call) override;

private:
    void restart(framework::PluginCall& call);

    RunningProgram program_;
    ProgramExec exec_;
};

}  // namespace talvero::plugins::process
