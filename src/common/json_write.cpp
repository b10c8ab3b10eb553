/*
 * Turns a float into a JSON number by way of its decimal text, with null for NaN and the
 * infinities.
 */
#include "common/json_write.hpp"

#include <charconv>
#include <cmath>

namespace talvero::detail {

Json float_to_json(float value) {
    if (!std::isfinite(value)) return Json(nullptr);
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    double shortest = 0;
    std::from_chars(text, written.ptr, shortest);
    return Json(shortest);
}

}  // namespace talvero::detail
