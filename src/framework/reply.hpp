#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/json.hpp"
#include "common/result.hpp"

namespace talvero::framework {

// What a command call ends with: success and a JSON value, or failure and a JSON error value (a JSON
// string for the application's own commands).
struct ReplyOutcome {
    bool success = false;
    Json value;
};

// Delivers an outcome to the calling page. The channel that received the call provides it; it may be
// called on any thread and is called at most once per call.
using ReplySink = std::function<void(ReplyOutcome outcome)>;

// Answers one command call exactly once, from any thread. Copies share the call: the first answer
// through any copy is delivered, every later one is dropped with a diagnostic line and answers false.
class Reply {
public:
    Reply(std::string command, ReplySink sink);

    bool resolve(Json value) const;
    bool reject(Json error) const;
    // A success carries the value; a failure carries its text as a JSON string.
    bool answer(Result<Json> result) const;

    bool answered() const;

private:
    struct State;
    bool deliver(ReplyOutcome outcome) const;

    std::shared_ptr<State> state_;
};

}  // namespace talvero::framework
