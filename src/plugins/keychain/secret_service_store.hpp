#pragma once

#include <memory>
#include <string>

#include "plugins/keychain/secret_store.hpp"

namespace talvero::plugins::keychain {

// A store in the desktop's Secret Service (GNOME Keyring, KWallet) through libsecret, or null when no
// service answers on the session bus. Items are labelled with the application identifier and found by name.
std::unique_ptr<SecretStore> connect_secret_service(const std::string& app_identifier);

}  // namespace talvero::plugins::keychain
