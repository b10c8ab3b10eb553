#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/json.hpp"

namespace talvero::speaker::testing {

// Runs a command of the private test desktop (pactl, paplay, espeak-ng) and answers what it printed.
inline std::string shell(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

inline Json pactl_list(const std::string& what) { return Json::parse(shell("pactl -f json list " + what)); }

// A scratch directory of the test desktop, removed with it.
inline std::string scratch_path(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return std::string(runtime ? runtime : "/tmp") + "/" + name;
}

// Speech from espeak-ng as a WAV file; answers its length in seconds.
inline double speak_to_file(const std::string& text, const std::string& path) {
    shell("espeak-ng -w '" + path + "' '" + text + "'");
    return std::stod(shell("soxi -D '" + path + "'"));
}

}  // namespace talvero::speaker::testing
