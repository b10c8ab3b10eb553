/*
 * Joins the segments in order, with a dot before each key but a leading one and indexes in
 * brackets, so index 0 followed by key id gives `[0].id`.
 */
#include "common/json_path.hpp"

namespace talvero {

std::string JsonPath::suffix() const {
    if (segments_.empty()) return {};
    std::string text = " at `";
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (const auto* key = std::get_if<std::string>(&segments_[i])) {
            if (i > 0) text += '.';
            text += *key;
        } else {
            text += '[' + std::to_string(std::get<std::size_t>(segments_[i])) + ']';
        }
    }
    text += '`';
    return text;
}

}  // namespace talvero
