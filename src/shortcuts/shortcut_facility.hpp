#pragma once

#include <functional>

#include "common/result.hpp"
#include "shortcuts/accelerator.hpp"

namespace talvero::shortcuts {

enum class KeyState { pressed, released };

// Receives every press and release of a registered shortcut: the accelerator it was registered with and
// whether it went down or up.
using ShortcutHandler = std::function<void(const Accelerator& shortcut, KeyState state)>;

// The desktop's system-wide key grabs. Shortcuts work whichever window has the focus, also while the
// program has no visible window. A held shortcut reports one press and, once its main key goes up, one
// release, even when its modifiers went up first.
class ShortcutFacility {
public:
    virtual ~ShortcutFacility() = default;

    // Installs the one handler; it runs on the thread that reads the desktop's key events.
    virtual void on_key(ShortcutHandler handler) = 0;

    // Fails, with a text that says why, when the desktop will not grant the combination: another program
    // holds it, this facility holds it already, or the keyboard has no such key.
    virtual Result<void> register_shortcut(const Accelerator& shortcut) = 0;
    // Fails when the combination is not registered here.
    virtual Result<void> unregister_shortcut(const Accelerator& shortcut) = 0;
    virtual void unregister_all() = 0;
};

}  // namespace talvero::shortcuts
