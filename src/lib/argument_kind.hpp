#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "api/records.hpp"
#include "capture/selection_coords.hpp"
#include "common/json.hpp"
#include "common/record.hpp"
#include "shortcuts/shortcuts_config.hpp"
#include "speaker/vad_config.hpp"

namespace talvero::lib {

// What a command argument must be. Each kind is read strictly by the JSON reader of one C++ type, the type
// a handler takes for it: nothing is converted, so "true" is no boolean and 54.5 no u32.
enum class ArgumentKind {
    Text,             // std::string
    Boolean,          // bool
    I32,              // std::int32_t
    U32,              // std::uint32_t
    UnsignedIndex,    // std::uint64_t: 0 up to 2^64-1
    TextArray,        // std::vector<std::string>
    AnyJson,          // Json, passed on unchanged
    VadConfig,        // speaker::VadConfig
    ShortcutsConfig,  // shortcuts::ShortcutsConfig
    SelectionCoords,  // capture::SelectionCoords
    StorageItems,     // std::vector<api::StorageItem>
};

// The kind a handler's argument type stands for, or nothing for a type no argument may have.
template <class T>
constexpr std::optional<ArgumentKind> argument_kind_of() {
    if constexpr (std::is_same_v<T, std::string>) {
        return ArgumentKind::Text;
    } else if constexpr (std::is_same_v<T, bool>) {
        return ArgumentKind::Boolean;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return ArgumentKind::I32;
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return ArgumentKind::U32;
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return ArgumentKind::UnsignedIndex;
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        return ArgumentKind::TextArray;
    } else if constexpr (std::is_same_v<T, Json>) {
        return ArgumentKind::AnyJson;
    } else if constexpr (std::is_same_v<T, speaker::VadConfig>) {
        return ArgumentKind::VadConfig;
    } else if constexpr (std::is_same_v<T, shortcuts::ShortcutsConfig>) {
        return ArgumentKind::ShortcutsConfig;
    } else if constexpr (std::is_same_v<T, capture::SelectionCoords>) {
        return ArgumentKind::SelectionCoords;
    } else if constexpr (std::is_same_v<T, std::vector<api::StorageItem>>) {
        return ArgumentKind::StorageItems;
    } else {
        return std::nullopt;
    }
}

}  // namespace talvero::lib
