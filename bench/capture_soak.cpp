// A long capture of system audio: spoken sentences and silence played into the default sink (a null sink
// under scripts/test-env) while the capture commands run, as the call assistant runs them. Prints the
// resident memory every minute and, at the end, utterances played and detected. Not a test: its figures are
// read by a person. Usage: capture_soak [minutes] (60 by default); bench/capture_soak runs it.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "speaker/commands.hpp"
#include "speaker/desktop_shell.hpp"
#include "speaker/headless_audio_app.hpp"
#include "speaker/pulse/pulse_audio_source.hpp"

namespace {

using namespace talvero;
using namespace std::chrono_literals;

double resident_mib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 60;
    if (minutes < 1) {
        std::fprintf(stderr, "usage: capture_soak [minutes]\n");
        return 2;
    }
    const std::string sentence = speaker::testing::scratch_path("soak_sentence.wav");
    const double sentence_seconds = speaker::testing::speak_to_file(
        "We would like to buy forty licences before the end of the quarter.", sentence);

    speaker::testing::EventLog log;
    bool completed = false;  // false when the capture did not start or the soak threw
    int played = 0;
    std::size_t detected = 0;
    std::size_t discarded = 0;
    // Counted and dropped as they come: the WAV payloads would otherwise be the memory that grows.
    const auto count_events = [&] {
        for (const auto& [name, payload] : log.take()) {
            detected += name == "speech-detected" ? 1 : 0;
            discarded += name == "speech-discarded" ? 1 : 0;
        }
    };
    const Result<int> ran = speaker::testing::run_headless_audio_app(
        std::make_shared<speaker::pulse::PulseAudioSource>(), log,
        [&](const framework::AppHandle& app, const framework::TaskScope& scope) {
            if (!speaker::start_system_audio_capture(app, app.current_page("main"), {}).ok()) {
                std::fprintf(stderr, "capture did not start\n");
                return;
            }
            // An idle null sink's monitor starts delivering up to about 2 s after the capture connects.
            std::this_thread::sleep_for(3s);
            const auto start = std::chrono::steady_clock::now();
            const auto end = start + std::chrono::minutes(minutes);
            int next_report = 0;
            while (std::chrono::steady_clock::now() < end) {
                const auto elapsed = std::chrono::steady_clock::now() - start;
                count_events();
                if (elapsed >= std::chrono::minutes(next_report)) {
                    std::printf("minute %d: resident %.1f MiB, utterances %zu\n", next_report, resident_mib(),
                                detected);
                    std::fflush(stdout);
                    ++next_report;
                }
                speaker::testing::shell("paplay '" + sentence + "'");
                ++played;
                std::this_thread::sleep_for(2s);  // silence long enough to end the utterance
            }
            std::this_thread::sleep_for(2s);
            (void)speaker::stop_system_audio_capture(app, scope);
            count_events();
            completed = true;
        },
        [](std::string_view failure) {
            std::fprintf(stderr, "the soak threw: %.*s\n", static_cast<int>(failure.size()), failure.data());
        });
    if (!ran.ok() || !completed) {
        if (!ran.ok()) std::fprintf(stderr, "the application did not run: %s\n", ran.error().c_str());
        return 1;
    }
    std::printf("sentence %.2f s; played %d utterances, detected %zu, discarded %zu; resident %.1f MiB\n",
                sentence_seconds, played, detected, discarded, resident_mib());
    return detected == static_cast<std::size_t>(played) ? 0 : 1;
}
