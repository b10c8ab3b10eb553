#pragma once

#include <array>
#include <string>
#include <string_view>

namespace talvero::framework {

// The path an asset request asks for, relative to the web build folder: the URL cut at the first "?" or "#",
// without the origin (a URL of another origin asks for nothing), less one trailing "/", percent-decoded as
// UTF-8 with invalid sequences replaced by U+FFFD. Nothing asked for means the entry page, "index.html".
std::string requested_asset_path(std::string_view url, std::string_view origin);

// The table keys tried for a requested path, in order: the path itself, with ".html", with "/index.html", and
// finally the entry page, so that every route of the single-page app receives the entry page.
std::array<std::string, 4> asset_key_candidates(std::string_view path);

}  // namespace talvero::framework
