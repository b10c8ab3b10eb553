/*
 * Hands a build callback to a new thread and brings its outcome back through a ContextJob on the
 * caller's stack. The join keeps that job alive while the thread writes to it and makes the writes
 * visible before they are read. Errors and standard exceptions travel as text, and the calling
 * thread ends the process with it.
 */
#include "config/context_thread.hpp"

#include <pthread.h>

#include <exception>
#include <optional>
#include <string>
#include <system_error>

#include "common/fatal.hpp"
#include "config/application_context.hpp"

namespace talvero::config {
namespace {

struct ContextJob {
    const std::function<Result<framework::Context>()>& build;
    std::optional<framework::Context> context;
    std::string failure;
};

void* run_job(void* argument) {
    auto& job = *static_cast<ContextJob*>(argument);
    pthread_setname_np(pthread_self(), context_thread_name);
    try {
        auto context = job.build();
        if (context) {
            job.context = std::move(*context);
        } else {
            job.failure = context.error();
        }
    } catch (const std::exception& failure) {
        job.failure = failure.what();
    }
    return nullptr;
}

}  // namespace

framework::Context run_on_context_thread(const std::function<Result<framework::Context>()>& build) {
    ContextJob job{build, std::nullopt, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    int failure = pthread_attr_setstacksize(&attributes, context_thread_stack_size);
    pthread_t thread{};
    // The pthread calls return their error number instead of setting errno, so `failure` carries
    // whichever step failed first.
    if (failure == 0) failure = pthread_create(&thread, &attributes, run_job, &job);
    pthread_attr_destroy(&attributes);
    if (failure != 0) {
        fatal("unable to create thread with 8MiB stack: " + std::system_category().message(failure));
    }
    pthread_join(thread, nullptr);
    if (!job.context) fatal("the generated application context failed during creation: " + job.failure);
    return std::move(*job.context);
}

framework::Context build_context_on_thread(std::shared_ptr<const framework::AssetProvider> assets) {
    // Capturing by reference is sound because the call returns only after the join; the callback
    // runs once, so it may move from `assets`.
    return run_on_context_thread([&assets] { return build_context(std::move(assets)); });
}

}  // namespace talvero::config
