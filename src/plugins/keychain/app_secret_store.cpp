#include "plugins/keychain/app_secret_store.hpp"

#include <memory>
#include <utility>

namespace talvero::plugins::keychain {

namespace {

// Stands in for the secret store while the data directory cannot be named; every use fails with why.
class UnavailableSecretStore final : public SecretStore {
public:
    explicit UnavailableSecretStore(std::string cause) : cause_(std::move(cause)) {}
    Result<std::optional<std::string>> get(const std::string&) override { return error(cause_); }
    Result<void> set(const std::string&, const std::string&) override { return error(cause_); }
    Result<void> remove(const std::string&) override { return error(cause_); }

private:
    std::string cause_;
};

}  // namespace

SecretStore& app_secret_store(const framework::AppHandle& app) {
    if (auto* store = app.try_state<SecretStore>()) return *store;
    auto directory = app.data_dir();
    std::shared_ptr<SecretStore> opened = directory
                                              ? open_secret_store(app.context().identifier, *directory)
                                              : std::make_unique<UnavailableSecretStore>(
                                                    "Failed to get app data directory: " + directory.error());
    // Two first uses at once keep the first store managed; the other one is dropped.
    app.manage(std::move(opened));
    return app.state<SecretStore>();
}

}  // namespace talvero::plugins::keychain
