/*
 * Forwards the calls of handlers, plugins and tasks to the parts the App owns, holding only a
 * pointer to it. Calls on the window system run as main-thread jobs: queries wait for their answer
 * through run_on_main, while events are posted without waiting. An emitted event becomes one
 * script, which its job evaluates in the chosen pages, and listeners are notified on the emitting
 * thread. When a page ends, its serial moves on before anything it held is released.
 */
#include "framework/app_handle.hpp"

#include "common/base64.hpp"
#include "common/fatal.hpp"
#include "common/random_token.hpp"
#include "framework/app.hpp"
#include "framework/app_paths.hpp"
#include "framework/event_script.hpp"

namespace talvero::framework {

StateRegistry& AppHandle::states() const { return app_->states(); }

void AppHandle::missing_state(const std::type_info& type) {
    fatal("State " + type_name(type) + " is not managed by the application");
}

// Works on a snapshot of the labels, so the window found may already be closed when the caller
// uses it.
std::optional<Window> AppHandle::window(std::string_view label) const {
    for (auto& open : windows()) {
        if (open.label() == label) return open;
    }
    return std::nullopt;
}

std::vector<Window> AppHandle::windows() const {
    auto labels = app_->runtime().run_on_main(
        [&system = app_->window_system()] { return Result<std::vector<std::string>>(system.labels()); });
    std::vector<Window> open;
    // A failed main-thread call looks the same as having no open windows, and window() then finds
    // nothing.
    if (!labels) return open;
    for (auto& label : *labels) open.push_back(Window(app_, std::move(label)));
    return open;
}

Result<Window> AppHandle::create_window(const WindowConfig& config) const {
    auto created = app_->runtime().run_on_main(
        [&system = app_->window_system(), config] { return system.create(config); });
    if (!created) return error(created.error());
    return Window(app_, config.label);
}

Result<std::vector<Monitor>> AppHandle::monitors() const {
    return app_->runtime().run_on_main([&system = app_->window_system()] { return system.monitors(); });
}

// The job captures views, not copies of the two texts. That holds because this call waits until
// the dialog is closed; a posted job would need its own strings.
void AppHandle::show_error_dialog(std::string_view title, std::string_view message) const {
    (void)app_->runtime().run_on_main([&system = app_->window_system(), title, message] {
        system.show_error_dialog(title, message);
        return Result<void>();
    });
}

Result<std::optional<Monitor>> AppHandle::primary_monitor() const {
    auto all = monitors();
    if (!all) return error(all.error());
    for (auto& monitor : *all) {
        if (monitor.primary) return std::optional<Monitor>(std::move(monitor));
    }
    return std::optional<Monitor>();
}

Result<void> AppHandle::emit(std::string_view event, const Json& payload,
                             std::shared_ptr<EventGate> gate) const {
    return emit_to_pages(event, payload, nullptr, false, std::move(gate));
}

Result<void> AppHandle::emit_bytes(std::string_view event, std::string bytes, Json members,
                                   std::shared_ptr<EventGate> gate) const {
    Json payload = base64_encode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    // Members that are not an object are ignored, and a "data" member already there is
    // overwritten. With "id" 7 in members and the bytes "abc", the payload has "id" 7 and "data"
    // "YWJj".
    if (members.is_object()) {
        members["data"] = std::move(payload);
        payload = std::move(members);
    }
    HeldBytes::Bytes held;
    // Moved only now, as the encoding above still needed the bytes. When they do not fit, held
    // stays null: the event still carries the whole Base64 text, but no reference to name the
    // bytes by.
    if (held_bytes().fits(bytes.size())) held = std::make_shared<const std::string>(std::move(bytes));
    return emit_to_pages(event, payload, std::move(held), true, std::move(gate));
}

HeldBytes& AppHandle::held_bytes() const { return app_->held_bytes(); }

PageListeners& AppHandle::page_listeners() const { return app_->page_listeners(); }

Result<void> AppHandle::emit_to_pages(std::string_view event, const Json& payload, HeldBytes::Bytes held,
                                      bool listening_only, std::shared_ptr<EventGate> gate) const {
    const std::string reference = held ? random_token() : std::string();
    // Built before anything is sent, so a payload that cannot be written reaches neither pages nor
    // listeners.
    auto script = event_script(event, payload, reference);
    if (!script) return error(script.error());
    // Runs at most once, because it moves script and held into the job.
    const auto send = [&] {
        // One job per event keeps the pages' order equal to the emission order of each thread.
        const PageListeners* listeners = listening_only ? &app_->page_listeners() : nullptr;
        // The job outlives this call, so it owns copies of the name, script and reference and
        // shares the gate. The stores are captured by reference, as they belong to the App.
        app_->runtime().post_to_main([&system = app_->window_system(), &store = app_->held_bytes(), listeners,
                                      name = std::string(event), script = std::move(*script), reference,
                                      held = std::move(held), gate] {
            // Closed since it was sent: the page it was for may have been replaced meanwhile.
            if (gate && !gate->is_open()) return;
            // Chosen when the job runs, not at emission: a page that started listening in between
            // still gets the event.
            const auto labels = listeners ? listeners->listening(system.labels(), name) : system.labels();
            // Held before any page can name them.
            if (held) store.hold(reference, held, labels);
            // A page that is gone or not ready misses the event, as a closed window would.
            for (const auto& label : labels) (void)system.evaluate_script(label, script);
        });
        // Notified after posting, so that an event a listener emits from here is queued behind
        // this one and pages see the two in that order.
        app_->events().notify(event, payload);
    };
    // The gate is asked twice: here at emission, and again in the job, since it may close while
    // the job waits. A closed gate is no failure; the answer is still success.
    if (gate) {
        gate->emit_if_open(send);
    } else {
        send();
    }
    return {};
}

void AppHandle::on_page_end(PageEndHandler handler) const { app_->page_ends().on_end(std::move(handler)); }

void AppHandle::end_page(const std::string& window) const {
    // First, so that a part registering for the ended page from now on finds it ended (check_page_current),
    // while the handlers below let go of whatever was registered before.
    app_->page_serials().advance(window);
    app_->page_listeners().forget(window);
    app_->held_bytes().release(window);
    // Last, so that the handlers already find the page's listeners and held bytes gone.
    app_->page_ends().end(window);
}

PageRef AppHandle::current_page(std::string window) const {
    return app_->page_serials().current(std::move(window));
}

// Call this after registering, not before: a page that ended between an earlier check and the
// registration would leave the registered thing behind.
Result<void> AppHandle::check_page_current(const PageRef& page) const {
    if (!app_->page_serials().is_current(page)) return error("The page that asked for this has ended");
    return {};
}

ListenerId AppHandle::listen(std::string event, EventListener listener) const {
    return app_->events().listen(std::move(event), std::move(listener));
}

void AppHandle::unlisten(ListenerId id) const { app_->events().unlisten(id); }

Runtime& AppHandle::runtime() const { return app_->runtime(); }

void AppHandle::exit(int code) const { app_->event_loop().quit(code); }

const Context& AppHandle::context() const { return app_->context(); }

Result<std::filesystem::path> AppHandle::config_dir() const {
    return app_config_dir(app_->context().identifier);
}

Result<std::filesystem::path> AppHandle::data_dir() const { return app_data_dir(app_->context().identifier); }

Result<void> AppHandle::register_plugin(std::unique_ptr<Plugin> plugin) const {
    // Shared so that the job stays copyable, as main-thread jobs must be.
    auto shared = std::make_shared<std::unique_ptr<Plugin>>(std::move(plugin));
    // The job empties shared, so it can register the plugin only once. The caller waits and gets
    // the init's error.
    return app_->runtime().run_on_main(
        [app = app_, shared] { return app->register_plugin(std::move(*shared)); });
}

void AppHandle::dispatch(CommandCall call) const { app_->dispatcher().dispatch(*this, std::move(call)); }

}  // namespace talvero::framework
