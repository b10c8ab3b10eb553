#include "shortcuts/x11/x11_shortcut_facility.hpp"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shortcuts/x11/display_source.hpp"
#include "shortcuts/x11/key_symbols.hpp"
#include "shortcuts/x11/modifier_masks.hpp"
#include "shortcuts/x11/protocol_errors.hpp"

namespace talvero::shortcuts::x11 {
namespace {

using DisplayHandle = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

// One registered shortcut as the server knows it: a physical key and the modifier bits held with it.
struct Grab {
    Accelerator shortcut;
    KeyCode key;
    unsigned int modifiers;
};

struct KeyReport {
    Accelerator shortcut;
    KeyState state;
};

class X11ShortcutFacility final : public ShortcutFacility {
public:
    explicit X11ShortcutFacility(DisplayHandle display)
        : display_(std::move(display)),
          root_(DefaultRootWindow(display_.get())),
          masks_(read_modifier_masks(display_.get())),
          errors_(display_.get()) {
        // A held key then repeats as presses alone; without it every repeat would also report a release.
        Bool detectable = False;
        XkbSetDetectableAutoRepeat(display_.get(), True, &detectable);
        // Nothing is selected on the root window: an active grab sends its keys here without that, and a
        // selection would bring every key of the desktop (Xvfb delivers them all).
        DisplaySource::Hooks hooks{[this] { return has_queued_events(); }, [this] { return holds_keys(); },
                                   [this] { read_events(); }};
        source_.emplace(ConnectionNumber(display_.get()), std::move(hooks));
    }

    ~X11ShortcutFacility() override {
        source_.reset();
        unregister_all();
    }

    void on_key(ShortcutHandler handler) override {
        const std::scoped_lock lock(handler_mutex_);
        handler_ = std::move(handler);
    }

    Result<void> register_shortcut(const Accelerator& shortcut) override {
        const std::scoped_lock lock(mutex_);
        Result<Grab> grab = resolve(shortcut);
        if (!grab) return error(grab.error());
        if (find_grab(grab->key, grab->modifiers) != grabs_.end()) {
            return error("the key combination is registered already");
        }
        const unsigned long first_request = errors_.next_request();
        for (unsigned int locks : masks_.lock_variants()) {
            XGrabKey(display_.get(), grab->key, grab->modifiers | locks, root_, False, GrabModeAsync,
                     GrabModeAsync);
        }
        if (std::optional<XErrorEvent> refused = errors_.sync_since(first_request)) {
            // Some lock variants may have been granted before one was refused: none of them may stay.
            ungrab(*grab);
            return error(refusal_text(*refused));
        }
        grabs_.push_back(std::move(*grab));
        return {};
    }

    Result<void> unregister_shortcut(const Accelerator& shortcut) override {
        const std::scoped_lock lock(mutex_);
        auto grab = std::find_if(grabs_.begin(), grabs_.end(),
                                 [&](const Grab& each) { return each.shortcut == shortcut; });
        if (grab == grabs_.end()) return error("the key combination is not registered");
        ungrab(*grab);
        // Its release, if it is held, belongs to a shortcut that no longer exists.
        if (auto held = held_.find(grab->key); held != held_.end() && held->second == shortcut)
            held_.erase(held);
        grabs_.erase(grab);
        return {};
    }

    void unregister_all() override {
        const std::scoped_lock lock(mutex_);
        for (const Grab& grab : grabs_) ungrab(grab);
        grabs_.clear();
        held_.clear();
    }

private:
    Result<Grab> resolve(const Accelerator& shortcut) const {
        std::optional<KeySym> symbol = key_symbol(shortcut.code);
        if (!symbol) return error("X has no key symbol for " + shortcut.code);
        KeyCode key = XKeysymToKeycode(display_.get(), *symbol);
        if (key == 0) return error("the keyboard has no key for " + shortcut.code);
        return Grab{shortcut, key, masks_.of(shortcut)};
    }

    std::vector<Grab>::iterator find_grab(KeyCode key, unsigned int modifiers) {
        return std::find_if(grabs_.begin(), grabs_.end(),
                            [&](const Grab& each) { return each.key == key && each.modifiers == modifiers; });
    }

    void ungrab(const Grab& grab) {
        const unsigned long first_request = errors_.next_request();
        for (unsigned int locks : masks_.lock_variants()) {
            XUngrabKey(display_.get(), grab.key, grab.modifiers | locks, root_);
        }
        // Ungrabbing what is not grabbed is no error; whatever else the server says is of no use here.
        (void)errors_.sync_since(first_request);
    }

    std::string refusal_text(const XErrorEvent& refused) const {
        if (refused.error_code == BadAccess) return "the key combination is taken by another application";
        return "the X server refused the key grab: " + error_text(display_.get(), refused);
    }

    bool has_queued_events() {
        const std::scoped_lock lock(mutex_);
        return XQLength(display_.get()) > 0;
    }

    bool holds_keys() {
        const std::scoped_lock lock(mutex_);
        return !held_.empty();
    }

    void read_events() {
        std::vector<KeyReport> reports;
        {
            const std::scoped_lock lock(mutex_);
            while (XPending(display_.get()) > 0) {
                XEvent event;
                XNextEvent(display_.get(), &event);
                if (std::optional<KeyReport> report = translate(event)) reports.push_back(std::move(*report));
            }
            release_keys_let_go(reports);
        }
        ShortcutHandler handler;
        {
            const std::scoped_lock lock(handler_mutex_);
            handler = handler_;
        }
        if (!handler) return;
        for (const KeyReport& report : reports) handler(report.shortcut, report.state);
    }

    // A shortcut's grab holds the keyboard only until its own key goes up: with two shortcuts held (two arrow
    // keys), the other key's release then goes to the focused window, not here. Held keys are therefore
    // also checked against the keyboard's state, every polling period while any is held.
    void release_keys_let_go(std::vector<KeyReport>& reports) {
        if (held_.empty()) return;
        char keys[32] = {};
        XQueryKeymap(display_.get(), keys);
        for (auto held = held_.begin(); held != held_.end();) {
            const KeyCode key = held->first;
            if ((keys[key / 8] & (1 << (key % 8))) != 0) {
                ++held;
                continue;
            }
            reports.push_back({std::move(held->second), KeyState::released});
            held = held_.erase(held);
        }
    }

    std::optional<KeyReport> translate(XEvent& event) {
        switch (event.type) {
            case KeyPress: {
                const auto key = static_cast<KeyCode>(event.xkey.keycode);
                // Auto-repeat of a held shortcut, or its key again while the first press is not yet released.
                if (held_.contains(key)) return std::nullopt;
                auto grab = find_grab(key, event.xkey.state & masks_.significant());
                if (grab == grabs_.end()) return std::nullopt;
                held_.emplace(key, grab->shortcut);
                return KeyReport{grab->shortcut, KeyState::pressed};
            }
            case KeyRelease: {
                // By key alone: a modifier let go first is already missing from the release's state.
                auto held = held_.find(static_cast<KeyCode>(event.xkey.keycode));
                if (held == held_.end()) return std::nullopt;
                KeyReport report{std::move(held->second), KeyState::released};
                held_.erase(held);
                return report;
            }
            case MappingNotify:
                // Keeps Xlib's key symbol table current for the shortcuts registered from now on.
                XRefreshKeyboardMapping(&event.xmapping);
                return std::nullopt;
            default:
                return std::nullopt;
        }
    }

    // Guards the connection, the grabs and the held keys; never held while the handler runs.
    std::mutex mutex_;
    // Declared first: it closes after everything that uses it.
    DisplayHandle display_;
    ::Window root_;
    ModifierMasks masks_;
    ProtocolErrors errors_;
    std::vector<Grab> grabs_;
    // The shortcut each held key went down as, until its release.
    std::map<KeyCode, Accelerator> held_;

    std::mutex handler_mutex_;
    ShortcutHandler handler_;

    std::optional<DisplaySource> source_;
};

}  // namespace

Result<std::shared_ptr<ShortcutFacility>> open_shortcut_facility(const char* display_name) {
    DisplayHandle display(XOpenDisplay(display_name), &XCloseDisplay);
    if (!display) {
        const char* named = display_name != nullptr ? display_name : XDisplayName(nullptr);
        return error("cannot open the X display \"" + std::string(named) + "\"");
    }
    return std::shared_ptr<ShortcutFacility>(std::make_shared<X11ShortcutFacility>(std::move(display)));
}

}  // namespace talvero::shortcuts::x11
