/*
 * Feeds posted jobs into a GLib main loop. post() fills the queue and, if none is waiting, adds
 * one idle source; drain() takes the whole queue and runs it unlocked, so a job may post or quit.
 * The mutex guards the queue, source id, exit code, end flag and main thread id.
 */
#include "framework/gtk/gtk_event_loop.hpp"

#include <utility>

namespace talvero::framework::gtk {

GtkEventLoop::GtkEventLoop()
    : loop_(g_main_loop_new(nullptr, FALSE)), main_thread_(std::this_thread::get_id()) {}

GtkEventLoop::~GtkEventLoop() {
    std::deque<MainJob> dropped;
    {
        const std::scoped_lock lock(mutex_);
        ended_ = true;
        if (drain_source_ != 0) g_source_remove(drain_source_);
        dropped.swap(queue_);
    }
    g_main_loop_unref(loop_);
}

bool GtkEventLoop::post(MainJob job) {
    const std::scoped_lock lock(mutex_);
    if (ended_) return false;
    queue_.push_back(std::move(job));
    if (drain_source_ == 0)
        drain_source_ = g_idle_add_full(G_PRIORITY_DEFAULT, &GtkEventLoop::drain, this, nullptr);
    return true;
}

gboolean GtkEventLoop::drain(gpointer self) {
    auto* loop = static_cast<GtkEventLoop*>(self);
    std::deque<MainJob> jobs;
    {
        const std::scoped_lock lock(loop->mutex_);
        // Zero lets a job's own post() add a new source.
        loop->drain_source_ = 0;
        jobs.swap(loop->queue_);
    }
    // A job may post more: those wait for the next idle round, so window events are not starved.
    while (!jobs.empty()) {
        const auto job = std::move(jobs.front());
        jobs.pop_front();
        job();
        const std::scoped_lock lock(loop->mutex_);
        // After quit() the jobs left in this batch are dropped unrun.
        if (loop->exit_code_) break;
    }
    return G_SOURCE_REMOVE;
}

int GtkEventLoop::run() {
    {
        const std::scoped_lock lock(mutex_);
        main_thread_ = std::this_thread::get_id();
        // g_main_loop_quit has no lasting effect on a loop not yet running, so an earlier quit()
        // is known by its exit code.
        if (exit_code_) {
            ended_ = true;
            return *exit_code_;
        }
    }
    g_main_loop_run(loop_);
    // Declared before the lock, so the jobs are destroyed after it is released and their
    // destructors may call into the loop.
    std::deque<MainJob> dropped;
    const std::scoped_lock lock(mutex_);
    ended_ = true;
    if (drain_source_ != 0) g_source_remove(std::exchange(drain_source_, 0));
    dropped.swap(queue_);
    return exit_code_.value_or(0);
}

void GtkEventLoop::quit(int exit_code) {
    const std::scoped_lock lock(mutex_);
    if (!exit_code_) exit_code_ = exit_code;
    g_main_loop_quit(loop_);
}

bool GtkEventLoop::is_main_thread() const {
    const std::scoped_lock lock(mutex_);
    return std::this_thread::get_id() == main_thread_;
}

}  // namespace talvero::framework::gtk
