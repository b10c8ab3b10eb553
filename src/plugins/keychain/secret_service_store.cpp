/*
 * Keeps secrets as items in the desktop keyring through libsecret's blocking calls.
 * connect_secret_service checks that a session bus is set up, opens a session to prove that a
 * service answers, and only then builds a store, so a null result means there is no keyring to
 * use. The store holds no connection of its own: its operations pass the shared schema and the
 * item's name to libsecret, take ownership of what comes back and turn a GError into an error
 * result.
 */
#include "plugins/keychain/secret_service_store.hpp"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>

namespace talvero::plugins::keychain {

namespace {

// unique_ptr runs its deleter only on a non-null pointer, so neither this deleter nor the ones
// below check for null.
struct ErrorDeleter {
    void operator()(GError* failure) const { g_error_free(failure); }
};
struct ObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct PasswordDeleter {
    void operator()(gchar* password) const { secret_password_free(password); }
};
struct ValueDeleter {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
// Unrefs the items and frees the list nodes together, so an item borrowed from the list must not
// be used after it.
struct ObjectListDeleter {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using OwnedError = std::unique_ptr<GError, ErrorDeleter>;

std::string describe(GError* failure) { return failure != nullptr ? failure->message : "unknown error"; }

class SecretServiceStore final : public KeyringStore {
public:
    // For the identifier "a.b" the schema is "a.b.Credential" and the item "key" is labelled "a.b
    // key". The schema keeps a raw pointer into schema_name_, so that string must stay unchanged
    // and at the same address while the store lives.
    explicit SecretServiceStore(const std::string& app_identifier)
        : schema_name_(app_identifier + ".Credential"), label_prefix_(app_identifier + " ") {
        // With no flags set, libsecret matches the schema name as well as the attributes, which
        // keeps items of other schemas out of lookups. The entry with a null name ends the
        // attribute list.
        schema_ = SecretSchema{
            schema_name_.c_str(),
            SECRET_SCHEMA_NONE,
            {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
            0,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr};
    }

    Result<std::optional<std::string>> get(const std::string& name) override {
        GError* raw = nullptr;
        std::unique_ptr<gchar, PasswordDeleter> secret(
            secret_password_lookup_sync(&schema_, nullptr, &raw, "name", name.c_str(), nullptr));
        OwnedError failure(raw);
        if (failure) return error("Secret Service lookup failed: " + describe(failure.get()));
        // No error and no secret means that nothing matched, which is an empty answer and not a
        // failure.
        if (!secret) return std::optional<std::string>();
        return std::optional<std::string>(secret.get());
    }

    // Searches instead of looking up, because a plain lookup yields only the text and not the
    // time. Without the flag for all matches, the search returns at most one item, hence the use
    // of the list's head alone.
    Result<std::optional<KeyringItem>> item(const std::string& name) override {
        GError* raw = nullptr;
        std::unique_ptr<GList, ObjectListDeleter> found(secret_password_search_sync(
            &schema_, SECRET_SEARCH_UNLOCK, nullptr, &raw, "name", name.c_str(), nullptr));
        OwnedError failure(raw);
        if (failure) return error("Secret Service lookup failed: " + describe(failure.get()));
        if (!found) return std::optional<KeyringItem>();
        auto* retrievable = SECRET_RETRIEVABLE(found->data);
        // The search did not load the secret, so it is fetched separately. raw is still null here,
        // as GLib requires, since a search error has already returned.
        std::unique_ptr<SecretValue, ValueDeleter> value(
            secret_retrievable_retrieve_secret_sync(retrievable, nullptr, &raw));
        failure.reset(raw);
        if (failure) return error("Secret Service lookup failed: " + describe(failure.get()));
        // The text belongs to value and is null when the content is not plain text; KeyringItem
        // copies it before value is released.
        const gchar* text = value ? secret_value_get_text(value.get()) : nullptr;
        if (text == nullptr)
            return error("Secret Service lookup failed: the item " + name + " holds no text");
        // libsecret gives the time in whole seconds since the Unix epoch.
        const auto modified = std::chrono::system_clock::time_point(
            std::chrono::seconds(secret_retrievable_get_modified(retrievable)));
        return std::optional<KeyringItem>(KeyringItem{text, modified});
    }

    // An item with the same name is updated in place, as libsecret matches on the attributes; the
    // label is only for display.
    Result<void> set(const std::string& name, const std::string& secret) override {
        GError* raw = nullptr;
        std::string label = label_prefix_ + name;
        secret_password_store_sync(&schema_, SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                   nullptr, &raw, "name", name.c_str(), nullptr);
        OwnedError failure(raw);
        if (failure) return error("Secret Service store failed: " + describe(failure.get()));
        return {};
    }

    Result<void> remove(const std::string& name) override {
        GError* raw = nullptr;
        // The returned boolean is ignored: it is false when nothing matched, and removing a
        // missing item counts as success.
        secret_password_clear_sync(&schema_, nullptr, &raw, "name", name.c_str(), nullptr);
        OwnedError failure(raw);
        if (failure) return error("Secret Service removal failed: " + describe(failure.get()));
        return {};
    }

private:
    std::string schema_name_;
    std::string label_prefix_;
    SecretSchema schema_{};
};

// GIO would otherwise try to autolaunch a bus (and with it a daemon) when none is configured.
bool session_bus_configured() {
    // An address that is set but empty counts as unset, and the socket check below decides.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        address != nullptr && *address != '\0') {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The error code keeps exists() from throwing; a path that cannot be examined counts as no
    // bus.
    std::error_code ignored;
    return runtime != nullptr && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored);
}

}  // namespace

std::unique_ptr<KeyringStore> connect_secret_service(const std::string& app_identifier) {
    if (!session_bus_configured()) return nullptr;
    GError* raw = nullptr;
    // Opening a session really talks to the service: a bus without one fails here, not at the first secret.
    std::unique_ptr<SecretService, ObjectDeleter> service(
        secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw));
    OwnedError failure(raw);
    if (!service || failure) return nullptr;
    return std::make_unique<SecretServiceStore>(app_identifier);
}

}  // namespace talvero::plugins::keychain
