/*
 * Reads the server's modifier map into a set of masks, from which the methods build the bits to
 * grab and to compare. The masks are a snapshot: a later change of the map shows only after
 * another read_modifier_masks.
 */
#include "shortcuts/x11/modifier_masks.hpp"

#include <X11/keysym.h>

#include <initializer_list>
#include <memory>

namespace talvero::shortcuts::x11 {
namespace {

using ModifierMap = std::unique_ptr<XModifierKeymap, decltype(&XFreeModifiermap)>;

// The modifier bit one of the key symbols is mapped to, or 0 when none of them is.
unsigned int bit_of(Display* display, const XModifierKeymap& map, std::initializer_list<KeySym> symbols) {
    for (KeySym symbol : symbols) {
        KeyCode code = XKeysymToKeycode(display, symbol);
        // Unused slots of the map hold 0 too, so a symbol without a key would otherwise match one
        // of them.
        if (code == 0) continue;
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int slot = 0; slot < map.max_keypermod; ++slot) {
                // The map is eight rows of max_keypermod codes: with 4 per row, index 13 lies in
                // row 3, so the bit is 8, Mod1Mask.
                if (map.modifiermap[modifier * map.max_keypermod + slot] == code) return 1u << modifier;
            }
        }
    }
    return 0;
}

}  // namespace

unsigned int ModifierMasks::of(const Accelerator& shortcut) const {
    return (shortcut.shift ? ShiftMask : 0u) | (shortcut.control ? ControlMask : 0u) |
           (shortcut.alt ? alt : 0u) | (shortcut.super ? super : 0u);
}

unsigned int ModifierMasks::significant() const { return ShiftMask | ControlMask | alt | super; }

std::vector<unsigned int> ModifierMasks::lock_variants() const {
    if (num_lock == 0) return {0, LockMask};
    return {0, LockMask, num_lock, LockMask | num_lock};
}

ModifierMasks read_modifier_masks(Display* display) {
    ModifierMasks masks;
    ModifierMap map(XGetModifierMapping(display), &XFreeModifiermap);
    if (!map) return masks;
    // Alt and Super keep their defaults when no key is found, whereas num_lock takes the 0 that
    // lock_variants tests for.
    if (unsigned int bit = bit_of(display, *map, {XK_Alt_L, XK_Alt_R, XK_Meta_L})) masks.alt = bit;
    if (unsigned int bit = bit_of(display, *map, {XK_Super_L, XK_Super_R})) masks.super = bit;
    masks.num_lock = bit_of(display, *map, {XK_Num_Lock});
    return masks;
}

}  // namespace talvero::shortcuts::x11
