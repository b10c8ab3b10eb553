/*
 * Reads single JSON values into C++ types, strictly: no conversion between strings, booleans and
 * numbers. Each reader checks the type first, then the range where there is one, and writes its
 * output only on success. Failures go through context.fail, whose result is returned, with
 * "invalid type" for the wrong kind of value and "invalid value" for a number out of range.
 */
#include "common/json_read.hpp"

#include <cmath>

namespace talvero::detail {
namespace {

// The value as an error text shows it: "null", "boolean `true`", "integer `-1`", "string \"abc\"".
std::string describe(const Json& json) {
    switch (json.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "boolean `" + to_json_text(json) + "`";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "integer `" + to_json_text(json) + "`";
        case Json::value_t::number_float:
            return "floating point `" + to_json_text(json) + "`";
        case Json::value_t::string:
            return "string " + to_json_text(json);
        case Json::value_t::array:
            return "array";
        case Json::value_t::object:
            return "object";
        default:
            return "binary data";
    }
}

bool fail_range(const Json& json, std::string_view type_name, ReadContext& context) {
    return context.fail("invalid value: " + describe(json) + ", expected " + std::string(type_name));
}

}  // namespace

bool fail_type(const Json& json, std::string_view expected, ReadContext& context) {
    return context.fail("invalid type: " + describe(json) + ", expected " + std::string(expected));
}

bool read_string(const Json& json, std::string& out, ReadContext& context) {
    if (!json.is_string()) return fail_type(json, "a string", context);
    out = json.get_ref<const std::string&>();
    return true;
}

bool read_bool(const Json& json, bool& out, ReadContext& context) {
    if (!json.is_boolean()) return fail_type(json, "a boolean", context);
    out = json.get<bool>();
    return true;
}

// The parser stores non-negative integers as unsigned and negative ones as signed; integers beyond 64 bits
// and anything written with a fraction or exponent arrive as floating point and are refused as such.
bool read_signed(const Json& json, std::int64_t min, std::int64_t max, std::string_view type_name,
                 std::int64_t& out, ReadContext& context) {
    // Has to come first: is_number_integer() is also true for unsigned values, and reading
    // 18446744073709551615 as signed would turn it into -1.
    if (json.is_number_unsigned()) {
        auto value = json.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(max)) return fail_range(json, type_name, context);
        out = static_cast<std::int64_t>(value);
        return true;
    }
    if (json.is_number_integer()) {
        auto value = json.get<std::int64_t>();
        if (value < min || value > max) return fail_range(json, type_name, context);
        out = value;
        return true;
    }
    return fail_type(json, type_name, context);
}

// A negative integer is reported as out of range, not as a wrong type.
bool read_unsigned(const Json& json, std::uint64_t max, std::string_view type_name, std::uint64_t& out,
                   ReadContext& context) {
    if (json.is_number_unsigned()) {
        auto value = json.get<std::uint64_t>();
        if (value > max) return fail_range(json, type_name, context);
        out = value;
        return true;
    }
    if (json.is_number_integer()) {
        auto value = json.get<std::int64_t>();
        // The sign is tested before the cast, which would turn -1 into the largest 64-bit value
        // and let it pass when max is that large.
        if (value < 0 || static_cast<std::uint64_t>(value) > max) return fail_range(json, type_name, context);
        out = static_cast<std::uint64_t>(value);
        return true;
    }
    return fail_type(json, type_name, context);
}

// Integers are accepted too, so 3 reads as 3.0. The limit applies to both signs: with the largest
// float as max_magnitude, 1e39 and -1e39 are both refused.
bool read_number(const Json& json, double max_magnitude, std::string_view type_name, double& out,
                 ReadContext& context) {
    if (!json.is_number()) return fail_type(json, type_name, context);
    double value = json.get<double>();
    if (std::abs(value) > max_magnitude) return fail_range(json, type_name, context);
    out = value;
    return true;
}

}  // namespace talvero::detail
