// One authority check against the permission tables built from the embedded configuration, as every plugin
// command call from a page makes it. Target: well under a microsecond.
#include <benchmark/benchmark.h>

#include "config/application_context.hpp"
#include "framework/authority.hpp"

namespace {

const talvero::framework::Authority& authority() {
    static const auto context = talvero::config::build_context(nullptr);
    if (!context) std::abort();
    return *context->authority;
}

void check(benchmark::State& state, const char* command, const char* window) {
    const auto& tables = authority();
    for (auto _ : state) {
        auto scopes = tables.check(command, window, true);
        benchmark::DoNotOptimize(scopes);
    }
}

void BM_AdmittedCommand(benchmark::State& state) { check(state, "plugin:sql|execute", "main"); }
void BM_AdmittedWithCommandScope(benchmark::State& state) { check(state, "plugin:http|fetch", "dashboard"); }
void BM_AdmittedWithGlobalScope(benchmark::State& state) { check(state, "plugin:opener|open_url", "main"); }
void BM_RefusedWindow(benchmark::State& state) { check(state, "plugin:sql|execute", "capture-overlay-0"); }
void BM_UnknownCommand(benchmark::State& state) { check(state, "plugin:sql|drop_everything", "main"); }

BENCHMARK(BM_AdmittedCommand);
BENCHMARK(BM_AdmittedWithCommandScope);
BENCHMARK(BM_AdmittedWithGlobalScope);
BENCHMARK(BM_RefusedWindow);
BENCHMARK(BM_UnknownCommand);

}  // namespace

BENCHMARK_MAIN();
