#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "shortcuts/accelerator.hpp"

namespace talvero::shortcuts::x11 {

// Where the keyboard's modifier keys sit among X's eight modifier bits. Alt, Super and NumLock have no fixed
// bit: the server's modifier map places them (usually Mod1, Mod4 and Mod2).
struct ModifierMasks {
    unsigned int alt = Mod1Mask;
    unsigned int super = Mod4Mask;
    // No bit when the keyboard has no NumLock key.
    unsigned int num_lock = Mod2Mask;

    // The bits of the modifiers a shortcut names.
    unsigned int of(const Accelerator& shortcut) const;
    // The bits that tell shortcuts apart in a key event's state; the lock keys are not among them.
    unsigned int significant() const;
    // The lock states a grab must also cover, so that a shortcut works with CapsLock or NumLock on.
    std::vector<unsigned int> lock_variants() const;
};

ModifierMasks read_modifier_masks(Display* display);

}  // namespace talvero::shortcuts::x11
