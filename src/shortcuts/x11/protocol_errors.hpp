#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace talvero::shortcuts::x11 {

// Keeps the protocol errors of one connection from Xlib's process-wide error handler (whose default ends the
// process, and which the toolkit replaces with its own) and lets the code that sent the requests read them.
// Works per connection, so the toolkit's connection and its error traps are left alone.
class ProtocolErrors {
public:
    explicit ProtocolErrors(Display* display);
    ~ProtocolErrors();
    ProtocolErrors(const ProtocolErrors&) = delete;
    ProtocolErrors& operator=(const ProtocolErrors&) = delete;

    // The sequence number the next request will get: the start of a batch of requests.
    unsigned long next_request() const;
    // Waits until the server has handled every request sent so far; answers the first error caused by a
    // request since `first_request`. Errors of earlier requests are written to the error stream.
    std::optional<XErrorEvent> sync_since(unsigned long first_request);

private:
    Display* display_;
};

// The server's name for the error and the request that caused it.
std::string error_text(Display* display, const XErrorEvent& error);

}  // namespace talvero::shortcuts::x11
