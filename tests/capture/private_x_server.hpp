#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace talvero::capture::testing {

// An Xvfb of the test's own, for server set-ups the shared test display does not have. Stopped by pid.
class PrivateXServer {
public:
    // `options` go to Xvfb after the display and screen, e.g. {"-extension", "MIT-SHM"}.
    PrivateXServer(const std::string& screen, const std::vector<std::string>& options);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool running() const { return ready_; }
    const std::string& display_name() const { return display_name_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
    std::string display_name_;
};

}  // namespace talvero::capture::testing
