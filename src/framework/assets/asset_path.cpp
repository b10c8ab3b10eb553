/*
 * Turns a request URL into a path relative to the web build folder, and that path into the keys to
 * look up.
 */
#include "framework/assets/asset_path.hpp"

#include <optional>

#include "common/utf8.hpp"

namespace talvero::framework {
namespace {

std::optional<unsigned> hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// A "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%41" becomes 4 * 16 + 1 = 65, "A", while a final
        // "%4" is kept as written.
        if (text[i] == '%' && i + 2 < text.size()) {
            const auto high = hex_digit(text[i + 1]);
            const auto low = hex_digit(text[i + 2]);
            if (high && low) {
                bytes.push_back(static_cast<char>(*high << 4 | *low));
                i += 2;
                continue;
            }
        }
        bytes.push_back(text[i]);
    }
    return bytes;
}

}  // namespace

std::string requested_asset_path(std::string_view url, std::string_view origin) {
    url = url.substr(0, url.find_first_of("?#"));
    std::string_view path;
    // The origin must end the URL or be followed by "/", or a longer host that merely begins with
    // it would match.
    if (url.starts_with(origin) && (url.size() == origin.size() || url[origin.size()] == '/')) {
        path = url.substr(origin.size());
    }
    if (path.ends_with('/')) path.remove_suffix(1);
    // Decoded after the cut, so an encoded "%3F" stays in the path as "?".
    const auto decoded = to_valid_utf8(percent_decode(path));
    if (decoded.empty()) return "index.html";
    // A path left here starts with "/", which is dropped: "/assets/" gives "assets".
    return decoded.substr(1);
}

// For "about" the keys are "/about", "/about.html", "/about/index.html" and "/index.html".
std::array<std::string, 4> asset_key_candidates(std::string_view path) {
    std::string key(1, '/');
    key.append(path);
    std::string page = key;
    page.append(".html");
    std::string folder_index = key;
    folder_index.append("/index.html");
    return {std::move(key), std::move(page), std::move(folder_index), std::string("/index.html")};
}

}  // namespace talvero::framework
