#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "api/http_client.hpp"
#include "common/json.hpp"
#include "common/result.hpp"
#include "plugins/keychain/secret_store.hpp"

namespace talvero::api {

// What the hosted client needs of the running application. The command handlers adapt the framework's
// application handle to it; tests give a fake with a temporary data directory and recorded events.
class ApiHost {
public:
    virtual ~ApiHost() = default;

    // The application data directory (not created here); the error is the cause's text.
    virtual Result<std::filesystem::path> app_data_directory() = 0;
    // The compiled configuration's version as dotted text.
    virtual std::string app_version() = 0;
    // The machine identifier sent to the hosted service; read again at every use.
    virtual Result<std::string> machine_identifier() = 0;
    virtual plugins::keychain::SecretStore& secrets() = 0;
    // Sends an event to every window and application listener; a failure is the emitter's to ignore.
    virtual void emit(const std::string& event, const Json& payload) = 0;
    // Runs the task in the background, handing it a host that stays valid while it runs (this one may not);
    // the caller never waits for it.
    virtual void spawn_detached(std::function<void(ApiHost&)> task) = 0;
    virtual HttpTimeouts http_timeouts() { return {}; }
};

}  // namespace talvero::api
