#pragma once

#include <functional>

namespace talvero::framework {

// Work that must run on the main thread: window operations, script evaluation, replies to pages.
using MainJob = std::function<void()>;

// The main thread's loop. Every window operation runs inside it; tasks reach it only through post().
class EventLoop {
public:
    virtual ~EventLoop() = default;

    // Queues a job from any thread; jobs run in the order they were posted. Answers false, and drops the
    // job unrun, once the loop has ended; jobs still queued when it ends are dropped the same way.
    virtual bool post(MainJob job) = 0;

    // Runs queued jobs on the calling thread, which becomes the main thread, until quit() is called;
    // answers the exit code given to quit(). A quit() before run() makes run() return at once.
    virtual int run() = 0;

    // Asks the loop to end with this exit code, from any thread. The first request wins.
    virtual void quit(int exit_code) = 0;

    virtual bool is_main_thread() const = 0;
};

}  // namespace talvero::framework
