#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/json.hpp"
#include "common/json_read.hpp"
#include "common/result.hpp"
#include "framework/command_call.hpp"

// Reading one command argument from a call, with the texts a page receives when it is refused. Header-only,
// like the registry that uses it (see command_registry.hpp).

namespace talvero::lib {

// "invalid args `{key}` for command `{name}`: {detail}": the key first, the command second.
inline std::string invalid_args(std::string_view command, std::string_view key, std::string_view detail) {
    std::string text = "invalid args `";
    text.append(key).append("` for command `").append(command).append("`: ").append(detail);
    return text;
}

inline std::string missing_required_key(std::string_view command, std::string_view key) {
    std::string text = "command ";
    text.append(command).append(" missing required key ").append(key);
    return text;
}

inline std::string bytes_payload(std::string_view command, std::string_view key) {
    std::string text = "command ";
    text.append(command)
        .append(" expected a value for key ")
        .append(key)
        .append(" but the IPC call used a bytes payload");
    return text;
}

// The value stored under the key, or null when the arguments have no such key (a payload that is not an
// object has no keys).
inline const Json* find_argument(const Json& arguments, std::string_view key) {
    if (!arguments.is_object()) return nullptr;
    auto found = arguments.find(key);
    return found == arguments.end() ? nullptr : &*found;
}

// Reads the argument under `key` as a T. For std::optional<T> a missing key and null both give no value;
// otherwise a missing key is refused, and null is read like any other value (and refused as the wrong kind).
// The error is the whole text the caller receives.
template <class T>
Result<T> decode_argument(const framework::CommandCall& call, std::string_view key) {
    const Json* arguments = call.args();
    if (arguments == nullptr) return error(invalid_args(call.name, key, bytes_payload(call.name, key)));
    const Json* value = find_argument(*arguments, key);
    if constexpr (talvero::detail::is_instance_of<T, std::optional>) {
        if (value == nullptr || value->is_null()) return T{};
        Result<typename T::value_type> read = read_value<typename T::value_type>(*value);
        if (!read) return error(invalid_args(call.name, key, read.error()));
        return T(std::move(read).value());
    } else {
        if (value == nullptr)
            return error(invalid_args(call.name, key, missing_required_key(call.name, key)));
        Result<T> read = read_value<T>(*value);
        if (!read) return error(invalid_args(call.name, key, read.error()));
        return read;
    }
}

}  // namespace talvero::lib
