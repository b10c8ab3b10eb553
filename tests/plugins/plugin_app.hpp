#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/json.hpp"
#include "common/result.hpp"
#include "config/application_context.hpp"
#include "framework/app_handle.hpp"
#include "framework/builder.hpp"
#include "framework/headless_event_loop.hpp"
#include "framework/memory_window_system.hpp"

namespace talvero::testing {

// The grants of the permission tables in small: the windows "main" and "dashboard" may call every plugin
// command, each plugin's commands running with the scopes given for it; every other window none.
class GrantingAuthority final : public framework::Authority {
public:
    explicit GrantingAuthority(std::map<std::string, framework::CommandScopes> scopes = {})
        : scopes_(std::move(scopes)) {}

    std::optional<framework::CommandScopes> check(std::string_view full_name, std::string_view window_label,
                                                  bool local_origin) const override {
        if (!local_origin || (window_label != "main" && window_label != "dashboard")) return std::nullopt;
        std::string_view target = full_name.substr(full_name.find(':') + 1);
        auto found = scopes_.find(std::string(target.substr(0, target.find('|'))));
        return found == scopes_.end() ? framework::CommandScopes{} : found->second;
    }

private:
    std::map<std::string, framework::CommandScopes> scopes_;
};

// The authority of the running program: the permission tables built from the embedded configuration.
inline std::shared_ptr<const framework::Authority> program_authority() {
    auto context = config::build_context(nullptr);
    if (!context) throw std::runtime_error("the embedded configuration does not build: " + context.error());
    return context->authority;
}

// A headless application running the plugins on a thread of its own (its main thread) while the test sends
// page calls to it from the test's thread, one at a time or several before any answer.
class PluginApp {
public:
    static constexpr const char* kIdentifier = "com.brennic.Talvero";

    // `extend` adds to the application what else the test needs (managed state, a command handler).
    PluginApp(std::vector<std::unique_ptr<framework::Plugin>> plugins,
              std::shared_ptr<const framework::Authority> authority = std::make_shared<GrantingAuthority>(),
              Json plugin_settings = Json::object(),
              const std::function<void(framework::Builder&)>& extend = nullptr) {
        std::promise<Result<framework::AppHandle>> started;
        auto start = started.get_future();
        thread_ = std::thread([&started, &plugins, &plugin_settings, &extend,
                               authority = std::move(authority), this] {
            framework::Builder builder;
            for (auto& plugin : plugins) builder.plugin(std::move(plugin));
            if (extend) extend(builder);
            bool set_up = false;
            builder.setup([&](const framework::AppHandle& app) -> Result<void> {
                set_up = true;
                started.set_value(app);
                return {};
            });
            framework::Context context;
            context.identifier = kIdentifier;
            context.product_name = "Talvero";
            context.version = "0.1.9";
            context.authority = authority;
            context.plugins = std::move(plugin_settings);
            auto ran =
                builder.run(std::move(context), {std::make_shared<framework::HeadlessEventLoop>(), windows_});
            if (!set_up)
                started.set_value(error(ran ? "the application ended before its set-up" : ran.error()));
        });
        auto handle = start.get();
        if (handle) {
            app_.emplace(*handle);
        } else {
            start_error_ = handle.error();
        }
    }

    ~PluginApp() {
        if (app_) app_->exit(0);
        thread_.join();
    }

    PluginApp(const PluginApp&) = delete;
    PluginApp& operator=(const PluginApp&) = delete;

    // Empty when every plugin started; otherwise the start's failure.
    const std::string& start_error() const { return start_error_; }
    const framework::AppHandle& app() const { return *app_; }

    // Sends the call as the page of `window` would and answers a future of its outcome:
    // {"resolved": value} or {"rejected": error}.
    std::shared_future<Json> send(std::string name, Json args = Json::object(), std::string window = "main") {
        auto [sink, outcome] = outcome_sink();
        app_->runtime().post_to_main([windows = windows_, name = std::move(name), args = std::move(args),
                                      window = std::move(window), sink = std::move(sink)]() mutable {
            windows->invoke(window, std::move(name), std::move(args), std::move(sink));
        });
        return outcome;
    }

    // Sends the call as `page` sent it, whichever page its window shows now: a call that reaches the host
    // only after the page that sent it has ended.
    std::shared_future<Json> send_from(const framework::PageRef& page, std::string name, Json args) {
        auto [sink, outcome] = outcome_sink();
        framework::Reply reply(name, std::move(sink));
        framework::CommandCall call{std::move(name), std::move(args), page.window, true, reply, page.serial};
        app_->runtime().post_to_main([app = *app_, call = std::move(call)]() mutable { app.dispatch(call); });
        return outcome;
    }

    // Plays the page of `window` being replaced by another (a reload), and waits until the host has let go
    // of what it held.
    void replace_page(const std::string& window) {
        (void)app_->runtime().run_on_main([&]() -> Result<void> {
            windows_->replace_page(window);
            return {};
        });
    }

    // Sends the call and waits for its outcome; a call left unanswered for long fails the wait.
    Json call(std::string name, Json args = Json::object(), std::string window = "main") {
        auto outcome = send(std::move(name), std::move(args), std::move(window));
        if (outcome.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            return Json{{"unanswered", true}};
        }
        return outcome.get();
    }

    static Json resolved(Json value) { return {{"resolved", std::move(value)}}; }
    static Json rejected(std::string text) { return {{"rejected", std::move(text)}}; }

private:
    // Where a call's answer goes, and the future that gives it as send answers it.
    static std::pair<framework::ReplySink, std::shared_future<Json>> outcome_sink() {
        auto promise = std::make_shared<std::promise<Json>>();
        framework::ReplySink sink = [promise](framework::ReplyOutcome answer) {
            promise->set_value(Json{{answer.success ? "resolved" : "rejected", std::move(answer.value)}});
        };
        return {std::move(sink), promise->get_future().share()};
    }

    std::shared_ptr<framework::MemoryWindowSystem> windows_ =
        std::make_shared<framework::MemoryWindowSystem>();
    std::thread thread_;
    std::optional<framework::AppHandle> app_;
    std::string start_error_;
};

}  // namespace talvero::testing
