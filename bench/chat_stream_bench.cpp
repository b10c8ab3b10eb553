// Added latency of the hosted chat stream: from a chunk leaving the (loopback) service to its
// chat_stream_chunk event being emitted. Target: under 1 ms median.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "api/chat_stream.hpp"
#include "api/fake_api_host.hpp"
#include "api/fake_http_server.hpp"
#include "api/secure_storage.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using talvero::Json;
using talvero::testing::ScriptedReply;

// Sets both the length of the scripted stream and the number of events a run must emit.
constexpr std::size_t kChunks = 40;

void BM_ChunkToEventLatency(benchmark::State& state) {
    talvero::testing::FakeApiHost host;
    talvero::testing::FakeHttpServer server;
    ::setenv("APP_ENDPOINT", server.base_url().c_str(), 1);
    ::setenv("API_ACCESS_KEY", "token", 1);
    if (!talvero::api::secure_storage_save(host, {{"license_key", "k"}, {"instance_id", "i"}})) {
        state.SkipWithError("cannot store credentials");
        return;
    }
    // The configuration reply sends the chat request back to this same loopback server, so no
    // outside service adds to the latency.
    Json config{{"url", server.base_url() + "/v1/chat"},
                {"user_token", "t"},
                {"model", "m"},
                {"body", ""},
                {"license_key", "k"},
                {"instance_id", "i"}};
    server.on("GET", "/api/response", ScriptedReply::text(200, config.dump()));
    server.on("POST", "/api/activity", ScriptedReply::text(200, "{}"));

    std::mutex mutex;
    // The server hook writes sent by index, so it has its full size from the start; emitted grows
    // as events come. Both hooks take the mutex.
    std::vector<Clock::time_point> sent(kChunks), emitted;
    ScriptedReply stream;
    stream.content_type = "text/event-stream";
    for (std::size_t i = 0; i < kChunks; ++i) {
        stream.chunks.push_back("data: {\"choices\":[{\"delta\":{\"content\":\"piece " + std::to_string(i) +
                                " of a streamed answer\"}}]}\n");
    }
    // Spreads the chunks out, so that a chunk's latency is its own and not time spent queued
    // behind a burst.
    stream.pause_between = std::chrono::milliseconds(1);
    stream.before_chunk = [&](std::size_t index) {
        std::lock_guard lock(mutex);
        sent[index] = Clock::now();
    };
    server.on("POST", "/v1/chat", stream);
    host.on_emit = [&](const std::string& event, const Json&) {
        // Other events are left out, so that emitted[i] belongs to sent[i].
        if (event != talvero::api::kChatStreamChunkEvent) return;
        std::lock_guard lock(mutex);
        emitted.push_back(Clock::now());
    };

    std::vector<double> latencies_us;
    for (auto _ : state) {
        // sent is overwritten in place, but emitted is appended to: without this, the second run
        // would hold 80 entries and fail the size check.
        emitted.clear();
        auto answer = talvero::api::chat_stream_response(host, {"question", {}, {}, {}, {}});
        if (!answer || emitted.size() != kChunks) {
            state.SkipWithError("stream failed");
            return;
        }
        std::vector<double> run;
        for (std::size_t i = 0; i < kChunks; ++i) {
            run.push_back(std::chrono::duration<double, std::micro>(emitted[i] - sent[i]).count());
        }
        // Of 40 values this picks index 20, the upper of the two middle ones. The iteration time
        // is set in seconds, so 250 µs becomes 0.00025.
        std::nth_element(run.begin(), run.begin() + run.size() / 2, run.end());
        state.SetIterationTime(run[run.size() / 2] / 1e6);
        latencies_us.insert(latencies_us.end(), run.begin(), run.end());
    }
    // The counter is the median over all chunks of all runs, 20 x 40 = 800 values, while the
    // reported time averages the runs' medians.
    std::nth_element(latencies_us.begin(), latencies_us.begin() + latencies_us.size() / 2,
                     latencies_us.end());
    state.counters["median_us"] = latencies_us[latencies_us.size() / 2];
    // Lets background work finish while the server and the hooks' locals still exist.
    host.wait_for_background_tasks();
}

}  // namespace

// With manual time the result is the latency passed to SetIterationTime, not the length of a whole
// stream, which the pauses between chunks dominate.
BENCHMARK(BM_ChunkToEventLatency)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

BENCHMARK_MAIN();
