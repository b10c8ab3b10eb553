// Dispatch of one in-place command through the router: name lookup, argument decoding, the handler and
// the reply, as a page's call arrives with its parsed arguments. Target: under 2 µs for a typical call, so
// that routing never shows next to the window operation or the page round trip it serves.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/builder.hpp"
#include "framework/headless_event_loop.hpp"
#include "framework/memory_window_system.hpp"
#include "lib/app_commands.hpp"
#include "lib/command_router.hpp"

namespace {

using talvero::Json;
using namespace talvero::lib;
namespace framework = talvero::framework;

// Runs the loop on the main thread of a running application, where in-place commands run.
void with_app(const std::function<void(const framework::AppHandle&)>& body) {
    framework::Builder builder;
    builder.setup([&](const framework::AppHandle& app) -> talvero::Result<void> {
        body(app);
        app.exit(0);
        return {};
    });
    (void)builder.run({}, {std::make_shared<framework::HeadlessEventLoop>(),
                           std::make_shared<framework::MemoryWindowSystem>()});
}

void dispatch(benchmark::State& state, const char* command, const Json& arguments,
              const std::function<void(CommandRegistry&)>& fill) {
    auto registry = std::make_shared<CommandRegistry>();
    fill(*registry);
    const CommandRouter router(registry);
    with_app([&](const framework::AppHandle& app) {
        std::int64_t answered = 0;
        for (auto _ : state) {
            framework::CommandCall call{command, arguments, "main", true,
                                        framework::Reply(command, [&](framework::ReplyOutcome outcome) {
                                            answered += outcome.success;
                                            benchmark::DoNotOptimize(outcome);
                                        })};
            router(app, call);
        }
        if (answered != state.iterations()) state.SkipWithError("a call was refused");
    });
}

void BM_SetWindowHeight(benchmark::State& state) {
    dispatch(state, "set_window_height", Json{{"window", "main"}, {"height", 600}},
             [](CommandRegistry& registry) {
                 registry.add<"set_window_height">([](const CallingWindow& window, std::uint32_t height) {
                     benchmark::DoNotOptimize(window.label.size() + height);
                 });
             });
}
BENCHMARK(BM_SetWindowHeight);

void BM_ValidateShortcutKey(benchmark::State& state) {
    dispatch(state, "validate_shortcut_key", Json{{"key", "cmd+shift+d"}}, register_lib_commands);
}
BENCHMARK(BM_ValidateShortcutKey);

// The web UI's whole shortcut table, as every window sends it at start.
void BM_UpdateShortcutsDecoding(benchmark::State& state) {
    Json bindings = Json::object();
    for (const char* action : {"toggle_dashboard", "toggle_window", "focus_input", "move_window",
                               "system_audio", "audio_recording", "screenshot"}) {
        bindings[action] = {{"action", action}, {"key", "cmd+shift+d"}, {"enabled", true}};
    }
    Json arguments = {{"config", {{"bindings", bindings}, {"customActions", Json::array()}}}};
    dispatch(state, "update_shortcuts", arguments, [](CommandRegistry& registry) {
        registry.add<"update_shortcuts">([](const talvero::shortcuts::ShortcutsConfig& config) {
            benchmark::DoNotOptimize(config.bindings.size());
        });
    });
}
BENCHMARK(BM_UpdateShortcutsDecoding);

}  // namespace

BENCHMARK_MAIN();
