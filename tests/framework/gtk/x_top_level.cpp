/*
 * Looks through the root window's direct children for the first one whose stored name equals the
 * title exactly.
 */
#include "framework/gtk/x_top_level.hpp"

#include <memory>

namespace talvero::framework::gtk {

::Window x_top_level(Display* display, const std::string& title) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    // Xlib allocates both this list and each fetched name; the owners release them on the early
    // return of a match too.
    const std::unique_ptr<::Window, int (*)(void*)> owned_children(children, XFree);
    for (unsigned int index = 0; index < count; ++index) {
        char* name = nullptr;
        if (!XFetchName(display, children[index], &name) || !name) continue;
        const std::unique_ptr<char, int (*)(void*)> owned_name(name, XFree);
        if (title == name) return children[index];
    }
    return 0;
}

}  // namespace talvero::framework::gtk
