#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "plugins/keychain/secret_store.hpp"

namespace talvero::plugins::keychain {

// A secret as the keyring holds it, with when it was last stored.
struct KeyringItem {
    std::string secret;
    std::chrono::system_clock::time_point modified;
};

// A secret store in the keyring, which can also tell when an item was last stored.
class KeyringStore : public SecretStore {
public:
    // None when there is no item of that name.
    virtual Result<std::optional<KeyringItem>> item(const std::string& name) = 0;
};

// A store in the desktop's Secret Service (GNOME Keyring, KWallet) through libsecret, or null when no
// service answers on the session bus. Items are labelled with the application identifier and found by name.
std::unique_ptr<KeyringStore> connect_secret_service(const std::string& app_identifier);

}  // namespace talvero::plugins::keychain
