#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.hpp"
#include "common/result.hpp"
#include "framework/command_call.hpp"
#include "framework/context.hpp"
#include "framework/event_bus.hpp"
#include "framework/event_gate.hpp"
#include "framework/held_bytes.hpp"
#include "framework/page_ends.hpp"
#include "framework/page_listeners.hpp"
#include "framework/plugin.hpp"
#include "framework/runtime.hpp"
#include "framework/state_registry.hpp"
#include "framework/window.hpp"

namespace talvero::framework {

class App;

// The running application, as handlers, plugins and tasks reach it: a cheap copy, usable from any thread,
// valid from the start of Builder::run until it returns (tasks are stopped before it becomes invalid).
class AppHandle {
public:
    // The managed record of this type; a missing one is a programming error and ends the process.
    template <class T>
    T& state() const {
        if (T* record = states().find<T>()) return *record;
        missing_state(typeid(T));
    }
    template <class T>
    T* try_state() const {
        return states().find<T>();
    }
    // False, keeping the first record, when one of this type is managed already.
    template <class T>
    bool manage(std::shared_ptr<T> value) const {
        return states().manage(std::move(value));
    }

    std::optional<Window> window(std::string_view label) const;
    // The open windows, in creation order.
    std::vector<Window> windows() const;
    Result<Window> create_window(const WindowConfig& config) const;
    Result<std::vector<Monitor>> monitors() const;
    // No value when the system names no primary monitor.
    Result<std::optional<Monitor>> primary_monitor() const;
    // Shows the failure in a modal dialog and waits until the user has closed it (see WindowSystem).
    void show_error_dialog(std::string_view title, std::string_view message) const;

    // Sends the event to every window's page (on the main thread) and to the listeners (on this thread).
    // Events emitted from one thread arrive in emission order. Fails only when the payload cannot be
    // written as JSON. With a `gate`, the event is sent only while the gate is open (see EventGate).
    Result<void> emit(std::string_view event, const Json& payload = nullptr,
                      std::shared_ptr<EventGate> gate = nullptr) const;
    // Emits `bytes` as Base64 text to the pages that listen for the event (see PageListeners), and keeps
    // them in held_bytes() for the windows they went to: the pages learn the reference beside the payload,
    // and can name it when they send the bytes on through the host. With `members` (an object), the payload
    // is that object with the Base64 text added under "data". `gate` as for emit.
    Result<void> emit_bytes(std::string_view event, std::string bytes, Json members = nullptr,
                            std::shared_ptr<EventGate> gate = nullptr) const;
    HeldBytes& held_bytes() const;
    PageListeners& page_listeners() const;
    // Runs `handler` on the main thread whenever a window's page ends (see PageEnds), after the page's
    // listeners and the bytes held for it are gone.
    void on_page_end(PageEndHandler handler) const;
    // Lets go of all the window's page held (on the main thread): the window system calls it when the page
    // is replaced or its window closed. The window's next page is current before anything is let go.
    void end_page(const std::string& window) const;
    // The window's page that is showing now (see PageSerials).
    PageRef current_page(std::string window) const;
    // For a part that has just registered something for `page` (a request, a recording, a listener): fails,
    // with the answer for the page, when that page has ended meanwhile. The part then lets go of what it
    // registered: the page's end came before the registration and found nothing, or came after and let go of
    // it already, so letting go must find it gone without harm.
    Result<void> check_page_current(const PageRef& page) const;
    ListenerId listen(std::string event, EventListener listener) const;
    void unlisten(ListenerId id) const;

    Runtime& runtime() const;
    // Ends the event loop; Builder::run then answers this code.
    void exit(int code) const;

    const Context& context() const;
    Result<std::filesystem::path> config_dir() const;
    Result<std::filesystem::path> data_dir() const;

    // Registers a plugin on the running application: its init runs (on the main thread) before it can
    // receive commands. Fails with the init's error, or when a plugin of that name exists.
    Result<void> register_plugin(std::unique_ptr<Plugin> plugin) const;

    // Hands a page's command call to its plugin or to the command handler; call on the main thread.
    void dispatch(CommandCall call) const;

private:
    friend class App;
    explicit AppHandle(App* app) : app_(app) {}

    StateRegistry& states() const;
    // `held` names bytes that the payload stands for, to be kept for the windows the event goes to; with
    // `listening_only` it goes only to the pages that listen for it.
    Result<void> emit_to_pages(std::string_view event, const Json& payload, HeldBytes::Bytes held,
                               bool listening_only, std::shared_ptr<EventGate> gate) const;
    [[noreturn]] static void missing_state(const std::type_info& type);

    App* app_;
};

}  // namespace talvero::framework
