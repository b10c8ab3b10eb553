#pragma once

#include <functional>
#include <string>
#include <string_view>

// The overlay panel's delegate: told when the panel becomes or stops being the window with the keyboard
// focus, it hands the news to its listener by name.
namespace talvero::window {

class MyPanelDelegate {
public:
    using Listener = std::function<void(std::string_view event)>;

    void set_listener(Listener listener) { listener_ = std::move(listener); }

    // The listener hears "window_did_become_key".
    void window_did_become_key() const;
    // The listener hears "window_did_resign_key".
    void window_did_resign_key() const;

private:
    Listener listener_;
};

// The listener the overlay panel's delegate is given: prints a line on the standard output when the panel
// gains or loses the focus, naming the product in the first; any other event does nothing.
MyPanelDelegate::Listener panel_listener(std::string product_name);

}  // namespace talvero::window
