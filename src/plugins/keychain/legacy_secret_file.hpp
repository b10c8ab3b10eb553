#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace talvero::plugins::keychain {

// The private file (one JSON object of secrets by name) where earlier versions kept secrets when no Secret
// Service answered. Nothing new is ever written to it: it is read so that an upgrade loses no credential,
// entries leave it once they are in the keyring or removed, and the file goes with its last entry.
class LegacySecretFile {
public:
    explicit LegacySecretFile(std::filesystem::path file);

    // None when the file or the entry is missing.
    Result<std::optional<std::string>> get(const std::string& name) const;
    Result<std::map<std::string, std::string>> entries() const;
    // When an earlier version last wrote the file: every entry in it is at most that old.
    Result<std::chrono::system_clock::time_point> modified() const;
    // Drops the entries; nothing when none of them is there. The rest keep the file's time, as dropping
    // entries makes none of the others newer.
    Result<void> remove(const std::vector<std::string>& names) const;

private:
    std::filesystem::path file_;
};

}  // namespace talvero::plugins::keychain
