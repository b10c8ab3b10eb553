/*
 * Keeps named secrets as string members of one JSON object on disk, with no copy in memory between
 * calls. Each operation takes the mutex and parses the file afresh, and a change writes the whole
 * object back. The lock spans load and write, so two threads sharing a store cannot overwrite each
 * other's change.
 */
#include "plugins/keychain/file_secret_store.hpp"

#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "common/atomic_file.hpp"
#include "common/json.hpp"

namespace talvero::plugins::keychain {

namespace {

Result<Json> load(const std::filesystem::path& file) {
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) return Json::object();
    std::ifstream in(file, std::ios::binary);
    if (!in) return error("cannot read " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, malformed text parses to a discarded value, which is no object. Such
    // text and valid JSON like [1] both fail below, so set and remove return before replacing the
    // file.
    Json secrets = Json::parse(text.str(), nullptr, false);
    if (!secrets.is_object()) return error("the secret file " + file.string() + " is damaged");
    return secrets;
}

}  // namespace

FileSecretStore::FileSecretStore(std::filesystem::path file) : file_(std::move(file)) {}

Result<std::optional<std::string>> FileSecretStore::get(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto secrets = load(file_);
    if (!secrets) return Error{secrets.error()};
    auto found = secrets->find(name);
    if (found == secrets->end() || !found->is_string()) return std::optional<std::string>();
    return std::optional<std::string>(found->get<std::string>());
}

Result<void> FileSecretStore::set(const std::string& name, const std::string& secret) {
    std::lock_guard lock(mutex_);
    auto secrets = load(file_);
    if (!secrets) return Error{secrets.error()};
    (*secrets)[name] = secret;
    if (auto created = create_private_directories(file_.parent_path()); !created) return created;
    return write_file_atomically(file_, secrets->dump());
}

Result<void> FileSecretStore::remove(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto secrets = load(file_);
    if (!secrets) return Error{secrets.error()};
    // erase gives the number of members dropped; 0 means the name was absent, which succeeds
    // without a write.
    if (secrets->erase(name) == 0) return {};
    return write_file_atomically(file_, secrets->dump());
}

}  // namespace talvero::plugins::keychain
