#include "shortcuts/x11/protocol_errors.hpp"

#include <map>
#include <mutex>
#include <string>

#include "common/log.hpp"

// For XESetWireToError and xError: the only per-connection hook on errors that Xlib offers. Last, and its
// min and max macros undone, so that they cannot reach the standard headers.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace talvero::shortcuts::x11 {
namespace {

// The core protocol's error codes, BadRequest (1) to BadImplementation (17): all that key grabs can cause.
constexpr int kFirstCoreError = BadRequest;
constexpr int kLastCoreError = BadImplementation;

// Errors read on each trapped connection and not yet taken. Xlib calls the converter on whichever thread
// reads from the connection, with its own lock held, so the lists have a lock of their own.
std::mutex pending_mutex;
std::map<Display*, std::vector<XErrorEvent>> pending;

Bool keep_error(Display* display, XErrorEvent* event, xError*) {
    const std::scoped_lock lock(pending_mutex);
    if (auto list = pending.find(display); list != pending.end()) list->second.push_back(*event);
    // False: the error is handled here and never reaches the process-wide handler.
    return False;
}

}  // namespace

ProtocolErrors::ProtocolErrors(Display* display) : display_(display) {
    {
        const std::scoped_lock lock(pending_mutex);
        pending.emplace(display, std::vector<XErrorEvent>());
    }
    for (int code = kFirstCoreError; code <= kLastCoreError; ++code)
        XESetWireToError(display, code, keep_error);
}

ProtocolErrors::~ProtocolErrors() {
    for (int code = kFirstCoreError; code <= kLastCoreError; ++code)
        XESetWireToError(display_, code, nullptr);
    const std::scoped_lock lock(pending_mutex);
    pending.erase(display_);
}

unsigned long ProtocolErrors::next_request() const { return NextRequest(display_); }

std::optional<XErrorEvent> ProtocolErrors::sync_since(unsigned long first_request) {
    XSync(display_, False);
    std::vector<XErrorEvent> errors;
    {
        const std::scoped_lock lock(pending_mutex);
        errors.swap(pending[display_]);
    }
    std::optional<XErrorEvent> first;
    for (const XErrorEvent& each : errors) {
        if (each.serial >= first_request) {
            if (!first) first = each;
        } else {
            log_line("X error on the shortcut connection: " + error_text(display_, each));
        }
    }
    return first;
}

std::string error_text(Display* display, const XErrorEvent& error) {
    char text[256] = {};
    XGetErrorText(display, error.error_code, text, sizeof text);
    return std::string(text) + " (request " + std::to_string(error.request_code) + ")";
}

}  // namespace talvero::shortcuts::x11
