#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "common/result.hpp"

namespace talvero::framework {

// Work handed to the runtime's blocking pool; a task awaits it with TaskScope::join. A job that throws
// ends with the exception's text as its error. Dropping the job lets the work run on to its end.
template <class R>
class BlockingJob {
private:
    friend class Runtime;
    friend class TaskScope;

    struct State {
        std::mutex mutex;
        std::condition_variable_any done;
        std::optional<Result<R>> outcome;
    };

    explicit BlockingJob(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

}  // namespace talvero::framework
