#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace talvero::plugins::sql {

// A thread of its own for one database: jobs run one at a time in the order they were posted, so the
// connection it serves has a single owner and a long query never holds up the main thread.
class DatabaseWorker {
public:
    DatabaseWorker();
    // Runs every job posted before, then ends the thread.
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    void post(std::function<void()> job);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once the members it uses exist
};

}  // namespace talvero::plugins::sql
