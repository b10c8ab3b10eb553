/*
 * Keeps an XImage whose pixels live in a System V shared memory segment, which the X server fills
 * directly. create() acquires the image, segment, mapping and server attachment in turn, recording
 * each in the object, so that an early return lets the destructor release just what was obtained.
 * grab() then reuses the same buffer, overwriting the previous pixels.
 */
#include "capture/x11/shm_image.hpp"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "capture/x11/x_error_trap.hpp"

namespace talvero::capture::x11 {

ShmImage::ShmImage(Display* display) : display_(display) {
    // -1 and null mean "not obtained" to the destructor; 0 can be a valid segment id.
    segment_.shmid = -1;
    segment_.shmaddr = nullptr;
}

ShmImage::~ShmImage() {
    if (attached_) {
        XErrorTrap trap(display_);
        XShmDetach(display_, &segment_);
        (void)trap.sync_and_take_error();
    }
    if (segment_.shmaddr != nullptr) {
        shmdt(segment_.shmaddr);
    }
    if (segment_.shmid != -1) {
        // Reached only when create() stopped before marking the segment removed itself.
        shmctl(segment_.shmid, IPC_RMID, nullptr);
    }
    if (image_ != nullptr) {
        // The pixels belong to the segment, not to Xlib's allocator.
        image_->data = nullptr;
        XDestroyImage(image_);
    }
}

Result<std::unique_ptr<ShmImage>> ShmImage::create(Display* display, Visual* visual, int depth,
                                                   unsigned width, unsigned height) {
    std::unique_ptr<ShmImage> shm(new ShmImage(display));
    // The image keeps a pointer to the segment record for every later grab.
    XImage* image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                    &shm->segment_, width, height);
    if (image == nullptr) {
        return error("XShmCreateImage failed");
    }
    shm->image_ = image;

    // bytes_per_line includes row padding, so the size comes from it and not from the width. At
    // 5464 bytes per line, 768 rows need 4,196,352 bytes.
    const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * height;
    shm->segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shm->segment_.shmid == -1) {
        return error(std::string("shmget failed: ") + std::strerror(errno));
    }
    void* address = shmat(shm->segment_.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        return error(std::string("shmat failed: ") + std::strerror(errno));
    }
    shm->segment_.shmaddr = static_cast<char*>(address);
    shm->segment_.readOnly = False;
    image->data = shm->segment_.shmaddr;

    // The server reports a failed attach asynchronously, so attached_ may be set only after the
    // trap has been synced.
    XErrorTrap trap(display);
    XShmAttach(display, &shm->segment_);
    if (auto failure = trap.sync_and_take_error()) {
        return error("XShmAttach failed: " + *failure);
    }
    shm->attached_ = true;
    // Both sides are attached: marking the segment removed now frees it once both detach, even if this
    // process dies without cleaning up.
    shmctl(shm->segment_.shmid, IPC_RMID, nullptr);
    // Stops the destructor from removing the segment a second time.
    shm->segment_.shmid = -1;
    return shm;
}

// Only the origin varies per call; the size was fixed at creation, and the whole rectangle must
// lie within the root window.
Result<void> ShmImage::grab(Window root, int x, int y) {
    XErrorTrap trap(display_);
    const Status status = XShmGetImage(display_, root, image_, x, y, AllPlanes);
    // Taken before looking at status, so a reported X error gives the more specific message.
    const auto failure = trap.sync_and_take_error();
    if (failure) {
        return error("XShmGetImage failed: " + *failure);
    }
    if (status == 0) {
        return error("XShmGetImage failed");
    }
    return {};
}

}  // namespace talvero::capture::x11
