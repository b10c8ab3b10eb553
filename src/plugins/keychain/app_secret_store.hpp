#pragma once

#include "framework/app_handle.hpp"
#include "plugins/keychain/secret_store.hpp"

namespace talvero::plugins::keychain {

// The application's one secret store, shared by the keychain plugin and the host's own credentials. Opened
// at first use (probing the Secret Service talks D-Bus) and kept as managed state; while the data directory
// cannot be named, a store whose every use fails with why.
SecretStore& app_secret_store(const framework::AppHandle& app);

}  // namespace talvero::plugins::keychain
