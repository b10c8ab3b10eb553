#pragma once

#include <glib.h>

#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "framework/event_loop.hpp"

namespace talvero::framework::gtk {

// The GLib main loop that GTK runs on. Posted jobs wait in a queue of their own, drained by one idle source
// at a time, so they run in posting order however many threads post.
class GtkEventLoop final : public EventLoop {
public:
    // Call on the thread that initialised GTK; it counts as the main thread until run().
    GtkEventLoop();
    ~GtkEventLoop() override;
    GtkEventLoop(const GtkEventLoop&) = delete;
    GtkEventLoop& operator=(const GtkEventLoop&) = delete;

    bool post(MainJob job) override;
    int run() override;
    void quit(int exit_code) override;
    bool is_main_thread() const override;

private:
    static gboolean drain(gpointer self);

    GMainLoop* loop_;
    mutable std::mutex mutex_;
    std::deque<MainJob> queue_;
    guint drain_source_ = 0;
    std::optional<int> exit_code_;
    bool ended_ = false;
    std::thread::id main_thread_;
};

}  // namespace talvero::framework::gtk
