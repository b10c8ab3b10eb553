#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace talvero::plugins::opener {

// Whether the URL is of a kind the host hands to the desktop at all: http, https, mailto or tel (the scheme
// in any letter case). Everything else (file:, javascript:, custom handlers) is refused whatever the scopes.
bool is_openable_url(std::string_view url);

// Opens URLs in the desktop's default handler by running its launcher (xdg-open) with the URL as one
// argument: no shell ever sees the URL. Answers once the launcher runs, without waiting for it; each child
// is reaped in the background so none is left a zombie.
class UrlLauncher {
public:
    // `command`: the launcher and any leading arguments; the URL is appended.
    explicit UrlLauncher(std::vector<std::string> command = {"xdg-open"});

    // Fails with "Failed to launch {program}: {reason}" when the launcher cannot be started.
    Result<void> open(const std::string& url) const;

private:
    std::vector<std::string> command_;
};

}  // namespace talvero::plugins::opener
