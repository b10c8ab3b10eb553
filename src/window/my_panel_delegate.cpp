/*
 * Passes the panel's focus changes to one listener as event names, and supplies the listener that
 * prints them.
 */
#include "window/my_panel_delegate.hpp"

#include "common/log.hpp"

namespace talvero::window {

void MyPanelDelegate::window_did_become_key() const {
    // Calling an empty std::function throws, so without a listener the event is dropped.
    if (listener_) listener_("window_did_become_key");
}

void MyPanelDelegate::window_did_resign_key() const {
    if (listener_) listener_("window_did_resign_key");
}

MyPanelDelegate::Listener panel_listener(std::string product_name) {
    // The closure owns the name, because it outlives this call.
    return [product_name = std::move(product_name)](std::string_view event) {
        if (event == "window_did_become_key") {
            stdout_line("[info]: \"" + product_name + "\" panel becomes key window!");
        } else if (event == "window_did_resign_key") {
            stdout_line("[info]: panel resigned from key window!");
        }
    };
}

}  // namespace talvero::window
