/*
 * Judges addresses as plain text, without asking the web view. Both decisions rest on
 * is_app_origin; for a navigation that fails it, the scheme is compared with two fixed lists, and
 * what neither list settles is refused.
 */
#include "framework/gtk/navigation_policy.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "framework/gtk/app_origin.hpp"

namespace talvero::framework::gtk {
namespace {

// An address without a colon gives an empty scheme, which matches neither list and so ends in
// refusal.
std::string lowercase_scheme(std::string_view uri) {
    const auto colon = uri.find(':');
    if (colon == std::string_view::npos) return {};
    std::string scheme(uri.substr(0, colon));
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

}  // namespace

NavigationVerdict navigation_verdict(std::string_view uri, bool user_gesture) {
    if (is_app_origin(uri)) return NavigationVerdict::load;
    const auto scheme = lowercase_scheme(uri);
    constexpr std::array local_documents{"about", "data", "blob"};
    if (std::ranges::find(local_documents, scheme) != local_documents.end()) return NavigationVerdict::load;
    constexpr std::array external{"http", "https", "mailto", "tel"};
    if (user_gesture && std::ranges::find(external, scheme) != external.end()) {
        return NavigationVerdict::open_externally;
    }
    return NavigationVerdict::refuse;
}

bool download_allowed(std::string_view page_uri, std::string_view download_uri) {
    constexpr std::string_view blob = "blob:";
    // A blob address carries its maker's origin after the prefix, so the rest can be tested like
    // an ordinary address.
    if (download_uri.starts_with(blob)) download_uri.remove_prefix(blob.size());
    return is_app_origin(page_uri) && is_app_origin(download_uri);
}

}  // namespace talvero::framework::gtk
