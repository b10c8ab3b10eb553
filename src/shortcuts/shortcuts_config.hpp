#pragma once

#include <string>
#include <tuple>

#include "common/ordered_map.hpp"
#include "common/record.hpp"

namespace talvero::shortcuts {

// One binding as the web UI sends it. Registration names the shortcut by the key it stands under in
// `bindings`, never by `action`.
struct ShortcutBinding {
    std::string action;
    // An accelerator; for the move binding only its modifiers ("cmd"), the arrows are added on registration.
    std::string key;
    bool enabled = false;

    bool operator==(const ShortcutBinding&) const = default;

    // Read from an object or from the array [action, key, enabled].
    static constexpr auto fields() {
        return std::tuple{field("action", &ShortcutBinding::action), field("key", &ShortcutBinding::key),
                          field("enabled", &ShortcutBinding::enabled)};
    }
};

// The whole shortcut table of one update; other members the web UI sends (`customActions`) are skipped.
struct ShortcutsConfig {
    OrderedMap<ShortcutBinding> bindings;

    bool operator==(const ShortcutsConfig&) const = default;

    // Read from an object or from the one-element array [bindings].
    static constexpr auto fields() { return std::tuple{field("bindings", &ShortcutsConfig::bindings)}; }
};

}  // namespace talvero::shortcuts
