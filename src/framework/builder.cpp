/*
 * Gathers the parts of the application through chained setters and hands them to an App in run.
 * The setters return the builder and so cannot report an error; a duplicate record is noted in
 * failure_ and surfaces when run starts. From there each step returns at its first error, and the
 * event loop turns only after all have passed.
 */
#include "framework/builder.hpp"

#include "framework/app.hpp"

namespace talvero::framework {

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
    plugins_.push_back(std::move(plugin));
    return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
    handler_ = std::move(handler);
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
}

void Builder::duplicate_state(const std::type_info& type) {
    // Only the first duplicate is kept, so a later one does not overwrite the message.
    if (!failure_) failure_ = "State " + type_name(type) + " is managed twice";
}

Result<int> Builder::run(Context context, Platform platform) {
    if (failure_) return error(*failure_);
    if (!platform.event_loop || !platform.window_system)
        return error("The platform lacks an event loop or windows");

    // The context and platform are moved from here, so the later steps read them through app.
    App app(std::move(context), std::move(platform), states_, std::move(handler_));
    AppHandle handle = app.handle();
    // Attached before the windows below are created, so their pages' calls find a receiver. The
    // serial is set before the call is moved on to dispatch.
    app.window_system().attach({[handle](CommandCall call) {
                                    call.page = handle.current_page(call.window).serial;
                                    handle.dispatch(std::move(call));
                                },
                                app.context().assets,
                                [handle](const std::string& label) { handle.end_page(label); }});
    for (auto& plugin : plugins_) {
        if (auto registered = app.register_plugin(std::move(plugin)); !registered)
            return error(registered.error());
    }
    // Registration has moved every plugin out, leaving null pointers behind.
    plugins_.clear();
    for (const auto& window : app.context().windows) {
        if (!window.create) continue;
        if (auto created = app.window_system().create(window); !created) {
            return error("Failed to create window " + window.label + ": " + created.error());
        }
    }
    if (setup_) {
        if (auto done = setup_(handle); !done) return error(done.error());
    }
    return app.event_loop().run();
}

}  // namespace talvero::framework
