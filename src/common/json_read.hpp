#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/json.hpp"
#include "common/json_path.hpp"
#include "common/ordered_map.hpp"
#include "common/record.hpp"
#include "common/result.hpp"
#include "common/strict_json.hpp"

// Strict typed reading of JSON values. Nothing is converted: a string only from a string, a boolean only from
// true/false, an integer only from an integer inside the type's range (no fraction, no exponent form), a
// list only from an array. Records read from an object (listed keys, unlisted ones skipped) or from an array
// holding exactly their fields in declared order. A failure names the fault and where it is:
// "invalid type: null, expected a string at `user_audio.url`".

namespace talvero {

namespace detail {

// Collects the path down to the value being read and, on failure, the one error text.
class ReadContext {
public:
    JsonPath& path() { return path_; }
    bool fail(std::string description) {
        error_ = std::move(description) + path_.suffix();
        return false;
    }
    std::string take_error() { return std::move(error_); }

private:
    JsonPath path_;
    std::string error_;
};

bool fail_type(const Json& json, std::string_view expected, ReadContext& context);
bool read_string(const Json& json, std::string& out, ReadContext& context);
bool read_bool(const Json& json, bool& out, ReadContext& context);
bool read_signed(const Json& json, std::int64_t min, std::int64_t max, std::string_view type_name,
                 std::int64_t& out, ReadContext& context);
bool read_unsigned(const Json& json, std::uint64_t max, std::string_view type_name, std::uint64_t& out,
                   ReadContext& context);
// Any number, integer or not; only a magnitude the target type cannot hold is refused.
bool read_number(const Json& json, double max_magnitude, std::string_view type_name, double& out,
                 ReadContext& context);

template <std::integral T>
constexpr std::string_view integer_type_name() {
    constexpr std::string_view names[2][4] = {{"u8", "u16", "u32", "u64"}, {"i8", "i16", "i32", "i64"}};
    constexpr int width = sizeof(T) == 1 ? 0 : sizeof(T) == 2 ? 1 : sizeof(T) == 4 ? 2 : 3;
    return names[std::is_signed_v<T> ? 1 : 0][width];
}

template <class T>
bool read_into(const Json& json, T& out, ReadContext& context);

template <class T>
bool read_element(const Json& json, auto segment, T& out, ReadContext& context) {
    context.path().push(segment);
    bool ok = read_into(json, out, context);
    context.path().pop();
    return ok;
}

template <class R, class V>
bool read_keyed_field(const Json& object, const Field<R, V>& field, R& record, ReadContext& context) {
    auto found = object.find(field.key);
    if (found == object.end() || (is_instance_of<V, std::optional> && found->is_null())) {
        if constexpr (is_instance_of<V, std::optional>) {
            (record.*field.member).reset();
            return true;
        } else {
            return context.fail("missing field `" + std::string(field.key) + "`");
        }
    }
    return read_element(*found, field.key, record.*field.member, context);
}

template <Record R>
bool read_record_into(const Json& json, R& record, ReadContext& context) {
    const auto fields = R::fields();
    constexpr std::size_t count = std::tuple_size_v<decltype(fields)>;
    if (json.is_object()) {
        return std::apply(
            [&](const auto&... each) { return (read_keyed_field(json, each, record, context) && ...); },
            fields);
    }
    if (json.is_array()) {
        if (json.size() != count) {
            return context.fail("invalid length " + std::to_string(json.size()) + ", expected " +
                                std::to_string(count) + " elements");
        }
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return (read_element(json[I], I, record.*std::get<I>(fields).member, context) && ...);
        }
        (std::make_index_sequence<count>{});
    }
    return fail_type(json, "an object or an array", context);
}

template <class T>
bool read_into(const Json& json, T& out, ReadContext& context) {
    if constexpr (std::is_same_v<T, Json>) {
        out = json;
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return read_string(json, out, context);
    } else if constexpr (std::is_same_v<T, bool>) {
        return read_bool(json, out, context);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        std::int64_t value = 0;
        if (!read_signed(json, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                         integer_type_name<T>(), value, context)) {
            return false;
        }
        out = static_cast<T>(value);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        std::uint64_t value = 0;
        if (!read_unsigned(json, std::numeric_limits<T>::max(), integer_type_name<T>(), value, context)) {
            return false;
        }
        out = static_cast<T>(value);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        double value = 0;
        if (!read_number(json, std::numeric_limits<T>::max(), sizeof(T) == 4 ? "f32" : "f64", value,
                         context)) {
            return false;
        }
        out = static_cast<T>(value);
        return true;
    } else if constexpr (is_instance_of<T, std::optional>) {
        if (json.is_null()) {
            out.reset();
            return true;
        }
        typename T::value_type value{};
        if (!read_into(json, value, context)) return false;
        out = std::move(value);
        return true;
    } else if constexpr (is_instance_of<T, std::vector>) {
        if (!json.is_array()) return fail_type(json, "an array", context);
        T elements;
        elements.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            typename T::value_type element{};
            if (!read_element(json[i], i, element, context)) return false;
            elements.push_back(std::move(element));
        }
        out = std::move(elements);
        return true;
    } else if constexpr (is_instance_of<T, OrderedMap>) {
        if (!json.is_object()) return fail_type(json, "an object", context);
        T entries;
        for (const auto& [key, value] : json.items()) {
            typename T::Entry entry{key, {}};
            if (!read_element(value, std::string_view(key), entry.second, context)) return false;
            entries.insert_or_assign(std::move(entry.first), std::move(entry.second));
        }
        out = std::move(entries);
        return true;
    } else if constexpr (Record<T>) {
        T record{};
        if (!read_record_into(json, record, context)) return false;
        out = std::move(record);
        return true;
    } else {
        static_assert(unsupported_type<T>, "no strict JSON reader for this type");
    }
}

}  // namespace detail

// Reads one value of type T: a string, bool, integer, float, std::optional, std::vector, OrderedMap, Json
// (any value, unchanged) or a Record. A failed read yields only the error text, never a partial value.
template <class T>
Result<T> read_value(const Json& json) {
    T value{};
    detail::ReadContext context;
    if (!detail::read_into(json, value, context)) return error(context.take_error());
    return value;
}

template <Record T>
Result<T> read_record(const Json& json) {
    return read_value<T>(json);
}

// A record straight from JSON text: one value, no trailing text, no repeated key.
template <Record T>
Result<T> parse_record(std::string_view text) {
    Result<Json> json = parse_strict(text);
    if (!json) return error(json.error());
    return read_record<T>(*json);
}

}  // namespace talvero
