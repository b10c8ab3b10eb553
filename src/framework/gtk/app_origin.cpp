#include "framework/gtk/app_origin.hpp"

namespace talvero::framework::gtk {

bool is_app_origin(std::string_view uri) {
    if (!uri.starts_with(app_origin)) return false;
    const auto rest = uri.substr(app_origin.size());
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace talvero::framework::gtk
