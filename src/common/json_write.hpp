#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "common/json.hpp"
#include "common/ordered_map.hpp"
#include "common/record.hpp"

// Writing mirrors reading: records become objects with their keys in declared order, and an optional member
// without a value is written as null, never left out. to_json_text() gives the compact text.

namespace talvero {

namespace detail {
// A float written through double would show its binary noise (0.012f as 0.012000000104308128); this keeps the
// shortest text that reads back as the same float.
Json float_to_json(float value);
}  // namespace detail

template <class T>
Json write_value(const T& value) {
    if constexpr (std::is_same_v<T, float>) {
        return detail::float_to_json(value);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string> ||
                         std::is_same_v<T, Json>) {
        return Json(value);
    } else if constexpr (detail::is_instance_of<T, std::optional>) {
        return value ? write_value(*value) : Json(nullptr);
    } else if constexpr (detail::is_instance_of<T, std::vector>) {
        Json array = Json::array();
        for (const typename T::value_type& element : value) array.push_back(write_value(element));
        return array;
    } else if constexpr (detail::is_instance_of<T, OrderedMap>) {
        Json object = Json::object();
        for (const auto& [key, element] : value) object[key] = write_value(element);
        return object;
    } else if constexpr (Record<T>) {
        Json object = Json::object();
        std::apply(
            [&](const auto&... each) {
                ((object[std::string(each.key)] = write_value(value.*each.member)), ...);
            },
            T::fields());
        return object;
    } else {
        static_assert(detail::unsupported_type<T>, "no JSON writer for this type");
    }
}

template <Record T>
Json write_record(const T& record) {
    return write_value(record);
}

}  // namespace talvero
