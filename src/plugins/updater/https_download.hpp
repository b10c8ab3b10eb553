#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "framework/task_scope.hpp"

namespace talvero::plugins::updater {

// Where a download gets its trust: the system's certificate store, or only the authorities of one file.
struct TlsTrust {
    std::optional<std::filesystem::path> ca_file;
};

// What a download reports as the body arrives: its announced length first (none when the server names
// none), then each piece.
struct DownloadObserver {
    std::function<void(std::optional<std::size_t> content_length)> started;
    std::function<void(std::size_t chunk_length)> progress;
};

// True for an address whose scheme is https; every other address is refused before anything is sent.
bool is_https(std::string_view url);

// GETs the https address into memory; redirects are followed only to https. A status of 400 or more is a
// failure, and so is a body longer than `limit`. An abort of the task ends the transfer at once.
Result<std::string> download_https(const framework::TaskScope& scope, const std::string& url,
                                   const TlsTrust& trust, std::size_t limit,
                                   const DownloadObserver& observer = {});

}  // namespace talvero::plugins::updater
