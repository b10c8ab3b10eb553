#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "framework/event_loop.hpp"

namespace talvero::framework {

// An event loop without a display: a job queue drained by the thread that calls run(). Until run() is
// called, the thread that constructed the loop counts as the main thread.
class HeadlessEventLoop final : public EventLoop {
public:
    HeadlessEventLoop();
    ~HeadlessEventLoop() override;

    bool post(MainJob job) override;
    int run() override;
    void quit(int exit_code) override;
    bool is_main_thread() const override;

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<MainJob> queue_;
    std::optional<int> exit_code_;
    bool ended_ = false;
    std::thread::id main_thread_;
};

}  // namespace talvero::framework
