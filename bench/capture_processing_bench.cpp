// What the capture task costs: processing per second of 48 kHz audio (target: under 1% of one core), and
// the time from the chunk that completes an utterance's silence window to its "speech-detected" (target:
// under 5 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "speaker/capture_channel.hpp"
#include "speaker/signals.hpp"
#include "speaker/vad_capture.hpp"

namespace talvero::speaker {
namespace {

using testing::Signal;
constexpr std::uint32_t kRate = 48000;
constexpr std::size_t kHop = 1024;
// What one audio callback delivers: 20 ms.
constexpr std::size_t kFragment = kRate / 50;

// A minute of conversation: three seconds of speech-like sound, two of silence, over and over.
Signal conversation() {
    Signal signal;
    for (int turn = 0; turn < 12; ++turn) signal.noise(3 * kRate, 0.2f, turn).silence(2 * kRate);
    return signal;
}

// The whole road of the samples inside the task: from the ring through segmentation to encoded events.
void BM_CapturePerAudioSecond(benchmark::State& state) {
    const Signal audio = conversation();
    const auto seconds = static_cast<double>(audio.size()) / kRate;
    std::size_t payload_bytes = 0;
    std::vector<float> block(4096);
    double busy = 0;
    for (auto _ : state) {
        CaptureChannel channel(kRate);
        VadCapture capture(VadConfig{}, kRate, [&](std::string_view, const Json& payload) {
            payload_bytes += payload.dump().size();
        });
        const auto started = std::chrono::steady_clock::now();
        for (std::size_t at = 0; at < audio.size(); at += kFragment) {
            channel.deliver(audio.samples().subspan(at, std::min(kFragment, audio.size() - at)));
            for (;;) {
                const auto read = channel.read(block, {});
                if (read.status != CaptureChannel::ReadStatus::samples) break;
                capture.push(std::span(block).first(read.count));
            }
        }
        busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    benchmark::DoNotOptimize(payload_bytes);
    state.counters["core_percent"] = 100.0 * busy / (seconds * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CapturePerAudioSecond)->Unit(benchmark::kMillisecond);

// From the last silent chunk of the window to the emitted WAV text, for utterances of 1, 5 and 30 seconds.
void BM_SpeechDetectedLatency(benchmark::State& state) {
    const auto speech_seconds = static_cast<std::size_t>(state.range(0));
    Signal before_last_chunk;
    before_last_chunk.silence(12 * kHop)
        .noise(speech_seconds * kRate / kHop * kHop - kHop, 0.2f)
        .silence(44 * kHop);
    const std::vector<float> last_chunk(kHop, 0.0f);
    bool detected = false;
    for (auto _ : state) {
        state.PauseTiming();
        VadCapture capture(VadConfig{}, kRate, [&](std::string_view event, const Json&) {
            detected = detected || event == "speech-detected";
        });
        capture.push(before_last_chunk.samples());
        detected = false;
        state.ResumeTiming();
        capture.push(last_chunk);
    }
    if (!detected) state.SkipWithError("the last chunk did not complete the utterance");
}
BENCHMARK(BM_SpeechDetectedLatency)->Arg(1)->Arg(5)->Arg(29)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvero::speaker

BENCHMARK_MAIN();
