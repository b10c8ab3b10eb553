/*
 * Turns the ways of answering a command call into one outcome for the sink, all ending in deliver,
 * where a flag shared by the copies lets just one through.
 */
#include "framework/reply.hpp"

#include <atomic>
#include <utility>

#include "common/log.hpp"

namespace talvero::framework {

struct Reply::State {
    State(std::string command, ReplySink sink) : command(std::move(command)), sink(std::move(sink)) {}

    std::string command;
    ReplySink sink;
    std::atomic<bool> answered = false;
};

Reply::Reply(std::string command, ReplySink sink)
    : state_(std::make_shared<State>(std::move(command), std::move(sink))) {}

bool Reply::resolve(Json value) const { return deliver({true, std::move(value)}); }

bool Reply::reject(Json error) const { return deliver({false, std::move(error)}); }

bool Reply::answer(Result<Json> result) const {
    if (result.ok()) return resolve(std::move(result).value());
    return reject(result.error());
}

bool Reply::answered() const { return state_->answered.load(); }

bool Reply::deliver(ReplyOutcome outcome) const {
    // The exchange sets the flag and returns its old value in one step, so of two threads
    // answering together just one sees false and goes on to the sink.
    if (state_->answered.exchange(true)) {
        // A second answer is a bug in the command; the page already has its answer, so keep running.
        log_line("Command " + state_->command + " answered more than once; later answer dropped");
        return false;
    }
    // The flag is already set here, so answered() can be true while the sink is still running.
    state_->sink(std::move(outcome));
    return true;
}

}  // namespace talvero::framework
