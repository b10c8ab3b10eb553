#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <memory>

#include "common/result.hpp"

namespace talvero::capture::x11 {

// An image in a shared-memory segment attached to the X server, so a grab is one copy inside the server
// instead of a transfer over the socket. Creating and attaching one is the slow part of the first grab, so
// callers keep it for the next.
class ShmImage {
public:
    static Result<std::unique_ptr<ShmImage>> create(Display* display, Visual* visual, int depth,
                                                    unsigned width, unsigned height);
    ~ShmImage();
    ShmImage(const ShmImage&) = delete;
    ShmImage& operator=(const ShmImage&) = delete;

    XImage* image() const { return image_; }

    // Fills the image from the root window with its top-left corner at (x, y).
    Result<void> grab(Window root, int x, int y);

private:
    explicit ShmImage(Display* display);

    Display* display_;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool attached_ = false;
};

}  // namespace talvero::capture::x11
