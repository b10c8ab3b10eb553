/*
 * Reads and shrinks a JSON file of secrets; nothing here adds an entry. The only state is the
 * path, so every call loads the file again. There is no lock: KeyringSecretStore makes its calls
 * while holding its own mutex.
 */
#include "plugins/keychain/legacy_secret_file.hpp"

#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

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
    Json secrets = Json::parse(text.str(), nullptr, false);
    if (!secrets.is_object()) return error("the secret file " + file.string() + " is damaged");
    return secrets;
}

Result<std::filesystem::file_time_type> write_time(const std::filesystem::path& file) {
    std::error_code failure;
    const auto written = std::filesystem::last_write_time(file, failure);
    if (failure) return error("cannot read the time of " + file.string() + ": " + failure.message());
    return written;
}

}  // namespace

LegacySecretFile::LegacySecretFile(std::filesystem::path file) : file_(std::move(file)) {}

Result<std::optional<std::string>> LegacySecretFile::get(const std::string& name) const {
    auto secrets = load(file_);
    if (!secrets) return Error{secrets.error()};
    auto found = secrets->find(name);
    if (found == secrets->end() || !found->is_string()) return std::optional<std::string>();
    return std::optional<std::string>(found->get<std::string>());
}

// Members that are not strings are skipped but stay in the file. From {"a": "x", "b": 1} only a is
// listed, and once a is removed the file remains with b.
Result<std::map<std::string, std::string>> LegacySecretFile::entries() const {
    auto secrets = load(file_);
    if (!secrets) return Error{secrets.error()};
    std::map<std::string, std::string> found;
    for (const auto& [name, secret] : secrets->items()) {
        if (secret.is_string()) found.emplace(name, secret.get<std::string>());
    }
    return found;
}

Result<std::chrono::system_clock::time_point> LegacySecretFile::modified() const {
    auto written = write_time(file_);
    if (!written) return Error{written.error()};
    // The file clock may count from another epoch and in other units than the system clock, so the
    // time is converted and then cast before it can be compared with a keyring item's.
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(*written));
}

// With a and b in the file, removing {a, c} counts 1 and rewrites it with b; removing {a, b}
// leaves nothing, so the file itself is deleted. An empty list or unknown names leave it
// untouched.
Result<void> LegacySecretFile::remove(const std::vector<std::string>& names) const {
    auto secrets = load(file_);
    if (!secrets) return Error{secrets.error()};
    std::size_t removed = 0;
    for (const auto& name : names) removed += secrets->erase(name);
    if (removed == 0) return {};
    if (secrets->empty()) {
        std::error_code failure;
        std::filesystem::remove(file_, failure);
        if (failure) return error("cannot remove " + file_.string() + ": " + failure.message());
        return {};
    }
    // Read before the rewrite, which would otherwise make the remaining entries look new and let
    // them win over later keyring copies in move_legacy_secrets. If the time cannot be read,
    // nothing is written and all entries stay.
    auto written = write_time(file_);
    if (!written) return Error{written.error()};
    // Only what the file held already, less the dropped entries.
    return write_file_atomically(file_, secrets->dump(), 0600, *written);
}

}  // namespace talvero::plugins::keychain
