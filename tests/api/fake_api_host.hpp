/*
 * Implements the application host and its secret store in memory for tests. Code under test calls
 * the host interface to emit events and start background tasks; the test then reads copies of the
 * recorded events and the task counts. One mutex in the host guards events, tasks and the finished
 * counter, because tasks run on their own threads and may emit as well. A test should wait for the
 * background tasks before checking what they did.
 */
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "api/api_host.hpp"
#include "support/temp_directory.hpp"

namespace talvero::testing {

// The secret store seam's fake: secrets in memory, with a switch that makes every call fail.
class MemorySecretStore final : public plugins::keychain::SecretStore {
public:
    // A missing name is a success holding an empty optional; only the failing switch produces an
    // error.
    Result<std::optional<std::string>> get(const std::string& name) override {
        std::lock_guard lock(mutex_);
        if (failing) return error("secret store locked");
        auto found = secrets_.find(name);
        return found == secrets_.end() ? std::optional<std::string>() : std::optional(found->second);
    }
    Result<void> set(const std::string& name, const std::string& secret) override {
        std::lock_guard lock(mutex_);
        if (failing) return error("secret store locked");
        secrets_[name] = secret;
        return {};
    }
    Result<void> remove(const std::string& name) override {
        std::lock_guard lock(mutex_);
        if (failing) return error("secret store locked");
        secrets_.erase(name);
        return {};
    }
    std::map<std::string, std::string> all() {
        std::lock_guard lock(mutex_);
        return secrets_;
    }
    bool failing = false;

private:
    std::mutex mutex_;
    std::map<std::string, std::string> secrets_;
};

struct EmittedEvent {
    std::string name;
    Json payload;
};

// The application as the hosted client sees it: a temporary data directory, a fixed version, a settable
// machine identifier, emitted events kept in order, and background tasks on threads joined at the end.
class FakeApiHost final : public api::ApiHost {
public:
    // Tasks hold a pointer to this host, so they must be joined before its members go away;
    // destroying a joinable std::thread would also end the program.
    ~FakeApiHost() override { wait_for_background_tasks(); }

    Result<std::filesystem::path> app_data_directory() override { return data_directory; }
    std::string app_version() override { return "0.1.9"; }
    Result<std::string> machine_identifier() override {
        if (!machine_id) return error("Machine identifier unavailable");
        return *machine_id;
    }
    plugins::keychain::SecretStore& secrets() override { return secret_store; }
    void emit(const std::string& event, const Json& payload) override {
        {
            std::lock_guard lock(mutex_);
            events_.push_back({event, payload});
        }
        // Called after the lock is released, so the callback may itself use events() or emit
        // without deadlocking on the mutex, which is not recursive.
        if (on_emit) on_emit(event, payload);
    }
    void spawn_detached(std::function<void(api::ApiHost&)> task) override {
        std::lock_guard lock(mutex_);
        tasks_.emplace_back([this, task = std::move(task)] {
            task(*this);
            std::lock_guard finished(mutex_);
            ++finished_tasks_;
        });
    }
    api::HttpTimeouts http_timeouts() override { return timeouts; }

    std::vector<EmittedEvent> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<EmittedEvent> events_named(const std::string& name) {
        std::vector<EmittedEvent> found;
        for (auto& event : events()) {
            if (event.name == name) found.push_back(event);
        }
        return found;
    }
    // Counts the threads not yet joined: wait_for_background_tasks empties the list, so read this
    // before waiting.
    std::size_t spawned_tasks() {
        std::lock_guard lock(mutex_);
        return tasks_.size();
    }
    std::size_t finished_tasks() {
        std::lock_guard lock(mutex_);
        return finished_tasks_;
    }
    void wait_for_background_tasks() {
        std::vector<std::thread> tasks;
        {
            std::lock_guard lock(mutex_);
            tasks.swap(tasks_);
        }
        // Joined without the lock, since each task needs the mutex to count itself as finished.
        for (auto& task : tasks) task.join();
    }

    // Declared ahead of data_directory, whose initializer reads its path.
    TempDirectory temp;
    std::filesystem::path data_directory = temp.path() / "share" / "com.brennic.Talvero";
    std::optional<std::string> machine_id = std::string(64, 'a');
    MemorySecretStore secret_store;
    api::HttpTimeouts timeouts{};
    std::function<void(const std::string&, const Json&)> on_emit;

private:
    std::mutex mutex_;
    std::vector<EmittedEvent> events_;
    std::vector<std::thread> tasks_;
    std::size_t finished_tasks_ = 0;
};

}  // namespace talvero::testing
