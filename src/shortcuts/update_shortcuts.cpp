/*
 * Replaces the registered shortcuts with the enabled bindings of a new configuration. All of them
 * are parsed first, while nothing has been touched, so one bad text leaves the old shortcuts in
 * force. Then the move repeats are stopped, the old grabs released and the new ones taken one by
 * one, where a failure undoes nothing. The successes go into the shared table, from which the key
 * handler finds actions and the next update learns what to release; the failures are reported
 * together at the end.
 */
#include "shortcuts/update_shortcuts.hpp"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/log.hpp"
#include "common/ordered_map.hpp"
#include "shortcuts/accelerator.hpp"
#include "shortcuts/move_window.hpp"
#include "shortcuts/recovering_lock.hpp"
#include "shortcuts/registered_shortcuts.hpp"
#include "shortcuts/shortcut_facility.hpp"

namespace talvero::shortcuts {
namespace {

// Each word serves twice, as a key name and as the end of an action id: the modifiers "cmd" give
// "cmd+up" for "move_window_up". It must therefore be a name that parse_accelerator knows.
constexpr std::array<std::string_view, 4> kMoveDirections = {"up", "down", "left", "right"};

// The text goes into the table and the messages, the parsed form to the facility.
struct Registration {
    std::string action;
    std::string accelerator;
    Accelerator shortcut;
};

struct Failure {
    std::string action;
    std::string accelerator;
    std::string error;
};

// The message is logged before it is moved into the error, since its content cannot be relied on
// afterwards.
Error refuse(std::string message) {
    log_line(message);
    return error(std::move(message));
}

// Every enabled binding with a key, parsed; the first accelerator that does not parse refuses them all.
Result<std::vector<Registration>> planned_registrations(const ShortcutsConfig& config) {
    std::vector<Registration> planned;
    for (const auto& [action, binding] : config.bindings) {
        // Skipped before parsing, so an invalid text in a disabled binding does not refuse the
        // update.
        if (!binding.enabled || binding.key.empty()) continue;
        if (action != "move_window") {
            Result<Accelerator> parsed = parse_accelerator(binding.key);
            if (!parsed) {
                return refuse("Invalid shortcut '" + binding.key + "' for action '" + action +
                              "': " + parsed.error());
            }
            planned.push_back({action, binding.key, std::move(*parsed)});
            continue;
        }
        // A move key of nothing but white space is passed over, whereas for another action
        // parse_accelerator refuses it as an empty key name.
        std::string_view modifiers = trim_white_space(binding.key);
        if (modifiers.empty()) continue;
        for (std::string_view direction : kMoveDirections) {
            // The key may hold modifiers only: "cmd+d" would become "cmd+d+up" and be refused,
            // because "up" follows the main key "d".
            std::string accelerator = std::string(modifiers).append("+").append(direction);
            Result<Accelerator> parsed = parse_accelerator(accelerator);
            if (!parsed) {
                return refuse("Invalid shortcut '" + accelerator + "' for move_window: " + parsed.error());
            }
            planned.push_back(
                {std::string("move_window_").append(direction), std::move(accelerator), std::move(*parsed)});
        }
    }
    return planned;
}

// The lock is held only to copy the table: unregistering talks to the desktop.
void unregister_previous(const framework::AppHandle& app, ShortcutFacility& facility) {
    // The guard is a temporary that ends with this statement; giving it a name would keep the
    // table locked throughout the loop below.
    OrderedMap<std::string> previous =
        *lock_recovering(app.state<RegisteredShortcuts>().by_action, "unregister_all_shortcuts");
    for (const auto& [action, accelerator] : previous) {
        Result<Accelerator> parsed = parse_accelerator(accelerator);
        if (!parsed) continue;
        // A failure is only logged, so one grab that cannot be released does not keep the others
        // from being released.
        if (Result<void> removed = facility.unregister_shortcut(*parsed); removed) {
            log_line("Unregistered shortcut: " + action + " -> " + accelerator);
        } else {
            log_line("Failed to unregister shortcut " + accelerator + ": " + removed.error());
        }
    }
}

// Expects at least one failure, as it returns an error in any case.
Result<void> report_failures(const framework::AppHandle& app, const std::vector<Failure>& failures) {
    Json triples = Json::array();
    std::string summary = "Some shortcuts could not be registered: ";
    for (std::size_t i = 0; i < failures.size(); ++i) {
        const Failure& failure = failures[i];
        triples.push_back(Json::array({failure.action, failure.accelerator, failure.error}));
        // The separator goes before each entry but the first, as in "a (x) - e1; b (y) - e2".
        if (i > 0) summary += "; ";
        summary.append(failure.action)
            .append(" (")
            .append(failure.accelerator)
            .append(") - ")
            .append(failure.error);
    }
    // Only the event depends on the overlay; the caller gets the summary either way.
    if (app.window("main")) {
        if (Result<void> emitted = app.emit("shortcut-registration-error", triples); !emitted) {
            log_line("Failed to emit shortcut registration error event: " + emitted.error());
        }
    }
    return error(std::move(summary));
}

}  // namespace

Result<void> update_shortcuts(const framework::AppHandle& app, const ShortcutsConfig& config) {
    log_line("Updating shortcuts with " + std::to_string(config.bindings.size()) + " bindings");
    Result<std::vector<Registration>> planned = planned_registrations(config);
    // refuse has logged the message already, so it is only passed on.
    if (!planned) return error(planned.error());

    // A held move key whose shortcut goes away never reports its release: its repeat must end here.
    stop_all_move_windows(app);
    ShortcutFacility& facility = app.state<ShortcutFacility>();
    // Must come before the new registrations: the facility refuses a combination it still holds,
    // so a shortcut that stays the same would fail.
    unregister_previous(app, facility);

    // Collected apart from the shared table, so its lock is taken just once for the replacement.
    // Until then the handler looks events up in the old table.
    OrderedMap<std::string> registered;
    std::vector<Failure> failures;
    // When two actions share a combination, the earlier one gets it and the later one becomes a
    // failure.
    for (Registration& each : *planned) {
        if (Result<void> added = facility.register_shortcut(each.shortcut); added) {
            log_line("Registered shortcut: " + each.action + " -> " + each.accelerator);
            registered.insert_or_assign(std::move(each.action), std::move(each.accelerator));
        } else {
            log_line("Failed to register " + each.action + " shortcut: " + added.error());
            failures.push_back({std::move(each.action), std::move(each.accelerator), added.error()});
        }
    }
    *lock_recovering(app.state<RegisteredShortcuts>().by_action, "update_shortcuts") = std::move(registered);

    if (failures.empty()) return {};
    // The error does not mean that nothing changed: the shortcuts that did register stay in force.
    return report_failures(app, failures);
}

}  // namespace talvero::shortcuts
