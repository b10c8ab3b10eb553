#pragma once

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shortcuts/accelerator.hpp"
#include "shortcuts/shortcut_facility.hpp"

namespace talvero::shortcuts::testing {

inline Accelerator parsed(std::string_view text) { return parse_accelerator(text).value(); }

// The desktop's key grabs played in memory: registrations are kept and checked like the real ones (a held
// combination is refused), chosen ones are refused as another program would, and the test presses keys.
class FakeShortcutFacility final : public ShortcutFacility {
public:
    struct Call {
        std::string operation;  // "register", "unregister" or "unregister_all"
        std::optional<Accelerator> shortcut;
        bool operator==(const Call&) const = default;
    };

    void on_key(ShortcutHandler handler) override {
        const std::scoped_lock lock(mutex_);
        handler_ = std::move(handler);
    }

    Result<void> register_shortcut(const Accelerator& shortcut) override {
        observe({"register", shortcut});
        const std::scoped_lock lock(mutex_);
        for (const auto& [refused, reason] : refusals_) {
            if (refused == shortcut) return error(reason);
        }
        if (std::ranges::find(registered_, shortcut) != registered_.end()) {
            return error("the key combination is registered already");
        }
        registered_.push_back(shortcut);
        return {};
    }

    Result<void> unregister_shortcut(const Accelerator& shortcut) override {
        observe({"unregister", shortcut});
        const std::scoped_lock lock(mutex_);
        if (unregister_failure_) return error(*unregister_failure_);
        auto found = std::ranges::find(registered_, shortcut);
        if (found == registered_.end()) return error("the key combination is not registered");
        registered_.erase(found);
        return {};
    }

    void unregister_all() override {
        observe({"unregister_all", std::nullopt});
        const std::scoped_lock lock(mutex_);
        registered_.clear();
    }

    // Another program holds this combination from now on.
    void refuse(std::string_view accelerator, std::string reason) {
        const std::scoped_lock lock(mutex_);
        refusals_.emplace_back(parsed(accelerator), std::move(reason));
    }
    void fail_unregistering(std::string reason) {
        const std::scoped_lock lock(mutex_);
        unregister_failure_ = std::move(reason);
    }
    // Runs at every call, before the call does anything.
    void observe_calls(std::function<void(const Call&)> observer) {
        const std::scoped_lock lock(mutex_);
        observer_ = std::move(observer);
    }

    // Reports a key of the combination going down or up, whether or not it is registered: the facility only
    // reports registered ones, so the handler must tolerate what it does not know.
    void press(std::string_view accelerator) { report(parsed(accelerator), KeyState::pressed); }
    void release(std::string_view accelerator) { report(parsed(accelerator), KeyState::released); }

    std::vector<Accelerator> registered() const {
        const std::scoped_lock lock(mutex_);
        return registered_;
    }
    std::vector<Call> calls() const {
        const std::scoped_lock lock(mutex_);
        return calls_;
    }
    bool has_handler() const {
        const std::scoped_lock lock(mutex_);
        return static_cast<bool>(handler_);
    }

private:
    void observe(const Call& call) {
        std::function<void(const Call&)> observer;
        {
            const std::scoped_lock lock(mutex_);
            calls_.push_back(call);
            observer = observer_;
        }
        if (observer) observer(call);
    }

    void report(const Accelerator& shortcut, KeyState state) {
        ShortcutHandler handler;
        {
            const std::scoped_lock lock(mutex_);
            handler = handler_;
        }
        if (handler) handler(shortcut, state);
    }

    mutable std::mutex mutex_;
    ShortcutHandler handler_;
    std::vector<Accelerator> registered_;
    std::vector<std::pair<Accelerator, std::string>> refusals_;
    std::optional<std::string> unregister_failure_;
    std::function<void(const Call&)> observer_;
    std::vector<Call> calls_;
};

}  // namespace talvero::shortcuts::testing
