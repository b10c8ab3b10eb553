/*
 * Tells app addresses from others and turns a window's path into one.
 */
#include "framework/gtk/app_origin.hpp"

namespace talvero::framework::gtk {

bool is_app_origin(std::string_view uri) {
    if (!uri.starts_with(app_origin)) return false;
    const auto rest = uri.substr(app_origin.size());
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

std::string app_url(std::string_view path) {
    if (is_app_origin(path)) return std::string(path);
    if (path.starts_with('/')) path.remove_prefix(1);
    constexpr std::string_view entry_page = "index.html";
    if (path.starts_with(entry_page)) {
        const auto rest = path.substr(entry_page.size());
        if (rest.empty() || rest.front() == '?' || rest.front() == '#') path = rest;
    }
    return std::string(app_origin) + "/" + std::string(path);
}

}  // namespace talvero::framework::gtk
