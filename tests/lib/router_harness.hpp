#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/builder.hpp"
#include "framework/headless_event_loop.hpp"
#include "framework/memory_window_system.hpp"
#include "lib/command_registry.hpp"
#include "lib/command_router.hpp"
#include "shortcuts/registered_shortcuts.hpp"

namespace talvero::lib {

// Runs the built program headless on the in-memory windows with these labels; answers the loop's exit code,
// -1 when it could not start.
inline int run_headless(framework::Builder& builder, framework::Context context,
                        std::initializer_list<const char*> labels,
                        const std::shared_ptr<framework::MemoryWindowSystem>& windows) {
    for (const char* label : labels) {
        framework::WindowConfig window;
        window.label = label;
        context.windows.push_back(window);
    }
    Result<int> code =
        builder.run(std::move(context), {std::make_shared<framework::HeadlessEventLoop>(), windows});
    return code.ok() ? *code : -1;
}

// The answer of one call, filled from whichever thread replies.
class PendingReply {
public:
    void deliver(framework::ReplyOutcome outcome) {
        std::lock_guard lock(mutex_);
        ++deliveries_;
        outcome_ = std::move(outcome);
        arrived_.notify_all();
    }
    // The answer, once it has arrived within the time.
    std::optional<framework::ReplyOutcome> wait(
        std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, timeout, [&] { return outcome_.has_value(); });
        return outcome_;
    }
    bool arrived() {
        std::lock_guard lock(mutex_);
        return outcome_.has_value();
    }
    int deliveries() {
        std::lock_guard lock(mutex_);
        return deliveries_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::optional<framework::ReplyOutcome> outcome_;
    int deliveries_ = 0;
};

// A whole application without a display, with the real router over a registry the test fills: pages of the
// in-memory windows `main`, `dashboard` and `capture-overlay-0` send the calls.
class RouterHarness {
public:
    explicit RouterHarness(const std::function<void(CommandRegistry&)>& fill) {
        auto registry = std::make_shared<CommandRegistry>();
        fill(*registry);
        registry_ = std::move(registry);
    }

    // Runs the body on the main thread of a running application, then asks the loop to end with `exit_code`
    // (a command the body sent may have asked first); answers the loop's exit code.
    int run(const std::function<void(const framework::AppHandle&)>& body, int exit_code = 0) {
        framework::Builder builder;
        builder.manage(std::make_shared<shortcuts::RegisteredShortcuts>())
            .invoke_handler(CommandRouter(registry_))
            .setup([&](const framework::AppHandle& app) -> Result<void> {
                body(app);
                app.exit(exit_code);
                return {};
            });
        framework::Context context;
        context.identifier = "com.talvero.router-test";
        context.product_name = "Talvero";
        context.version = "0.1.9";
        return run_headless(builder, std::move(context), {"main", "dashboard", "capture-overlay-0"}, windows);
    }

    // Sends a call from the window's page without waiting for its answer.
    std::shared_ptr<PendingReply> send(std::string name, framework::CommandPayload payload,
                                       std::string_view window = "main") {
        auto pending = std::make_shared<PendingReply>();
        windows->invoke(window, std::move(name), std::move(payload),
                        [pending](framework::ReplyOutcome outcome) { pending->deliver(std::move(outcome)); });
        return pending;
    }

    // Sends a call and waits for its answer, which a task gives from the runtime.
    framework::ReplyOutcome call(std::string name, framework::CommandPayload payload,
                                 std::string_view window = "main") {
        auto answer = send(std::move(name), std::move(payload), window)->wait();
        return answer ? *answer : framework::ReplyOutcome{false, "no answer within the time"};
    }

    std::shared_ptr<framework::MemoryWindowSystem> windows =
        std::make_shared<framework::MemoryWindowSystem>();

private:
    std::shared_ptr<const CommandRegistry> registry_;
};

}  // namespace talvero::lib
