/*
 * Decides whether a URL is admitted by matching it against allow and deny globs. url_in_scope()
 * first lower-cases the scheme, then consults the global scope and the command scopes; the two
 * check functions turn a refusal into their own error text.
 */
#include "framework/url_scope.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "framework/glob.hpp"

namespace talvero::framework {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_scheme_char(char c) {
    return is_alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The URL with its scheme in lower case, or nothing when it does not start with a scheme.
std::optional<std::string> normalised(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !is_alpha(url[0])) return std::nullopt;
    // A colon further along does not make a scheme: "a/b:c" is turned down here because of the
    // slash before it.
    if (!std::all_of(url.begin(), url.begin() + colon, is_scheme_char)) return std::nullopt;
    std::string text(url);
    std::transform(text.begin(), text.begin() + colon, text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

bool matches_any(const std::vector<Json>& values, std::string_view url) {
    return std::any_of(values.begin(), values.end(), [url](const Json& value) {
        // An entry that is not an object with a string `url` matches nothing, in allow and deny
        // lists alike.
        if (!value.is_object()) return false;
        const auto pattern = value.find("url");
        return pattern != value.end() && pattern->is_string() &&
               glob_match(pattern->get_ref<const std::string&>(), url);
    });
}

}  // namespace

bool url_in_scope(const CommandScopes& scopes, std::string_view url) {
    const auto text = normalised(url);
    if (!text) return false;
    bool allowed = matches_any(scopes.global.allow, *text);
    if (matches_any(scopes.global.deny, *text)) return false;
    // A deny match settles the answer at once, while an allow match is only remembered, because a
    // later command scope may still deny the URL.
    for (const Scope& scope : scopes.command) {
        if (matches_any(scope.deny, *text)) return false;
        allowed = allowed || matches_any(scope.allow, *text);
    }
    return allowed;
}

Result<void> check_request_url(const CommandScopes& scopes, std::string_view url) {
    if (url_in_scope(scopes, url)) return {};
    return error("url not allowed on the configured scope: " + std::string(url));
}

Result<void> check_open_url(const CommandScopes& scopes, std::string_view url) {
    if (url_in_scope(scopes, url)) return {};
    return error("Not allowed to open url " + std::string(url));
}

}  // namespace talvero::framework
