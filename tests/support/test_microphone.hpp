#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace talvero::testing {

// A microphone made of the test environment's null sink: a PulseAudio source that is no monitor, fed by what
// the sink plays (espeak-ng's speech through paplay, say). Unloaded again at the end of the test.
class TestMicrophone {
public:
    static constexpr const char* kName = "test_mic";

    TestMicrophone() {
        std::unique_ptr<FILE, int (*)(FILE*)> pactl(
            popen("pactl load-module module-remap-source master=test_speakers.monitor source_name=test_mic "
                  "source_properties=device.description=Test-Microphone",
                  "r"),
            &pclose);
        std::array<char, 32> line{};
        if (pactl && fgets(line.data(), line.size(), pactl.get())) module_ = std::atoi(line.data());
    }
    ~TestMicrophone() {
        if (module_ > 0) (void)std::system(("pactl unload-module " + std::to_string(module_)).c_str());
    }
    TestMicrophone(const TestMicrophone&) = delete;
    TestMicrophone& operator=(const TestMicrophone&) = delete;
    bool loaded() const { return module_ > 0; }

private:
    int module_ = 0;
};

}  // namespace talvero::testing
