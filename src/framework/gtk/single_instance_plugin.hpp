#pragma once

#include <glib.h>

#include <functional>
#include <optional>
#include <string_view>

#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/plugin.hpp"
#include "framework/single_instance.hpp"

namespace talvero::framework::gtk {

// Answers later starts of the program on the main loop (plugin "single-instance", no commands): each one of
// this user that the claim takes makes `come_forward` run, on the main thread. Requests that arrive while the
// application is still starting wait until the loop runs. A claim without a socket takes none.
class SingleInstancePlugin final : public Plugin {
public:
    using ComeForward = std::function<void(const AppHandle& app)>;

    SingleInstancePlugin(SingleInstance instance, ComeForward come_forward);
    ~SingleInstancePlugin() override;
    SingleInstancePlugin(const SingleInstancePlugin&) = delete;
    SingleInstancePlugin& operator=(const SingleInstancePlugin&) = delete;

    std::string_view name() const override { return "single-instance"; }
    Result<void> init(const AppHandle& app) override;
    bool handle(PluginCall&) override { return false; }

private:
    static gboolean on_readable(gint fd, GIOCondition condition, gpointer self);

    SingleInstance instance_;
    ComeForward come_forward_;
    std::optional<AppHandle> app_;
    guint watch_ = 0;
};

}  // namespace talvero::framework::gtk
