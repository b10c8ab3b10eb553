#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/plugin.hpp"
#include "plugins/keychain/secret_store.hpp"

namespace talvero::plugins::keychain {

// The keychain plugin ("keychain"): get_item {key}, save_item {key, password}, remove_item {key}. Items of
// the pages are kept apart from the host's own secrets in the same store.
class KeychainPlugin final : public framework::Plugin {
public:
    std::string_view name() const override { return "keychain"; }
    Result<void> init(const framework::AppHandle& app) override;
    bool handle(framework::PluginCall& call) override;

private:
    void get_item(framework::PluginCall& call);
    void save_item(framework::PluginCall& call);
    void remove_item(framework::PluginCall& call);

    std::optional<framework::AppHandle> app_;
};

}  // namespace talvero::plugins::keychain
