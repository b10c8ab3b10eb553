#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "common/result.hpp"
#include "framework/asset_provider.hpp"
#include "framework/gtk/gobject_ptr.hpp"

namespace talvero::framework::gtk {

// The one WebKit context every window's view lives in: one persistent data manager (so all windows share
// local storage), the app scheme served from the assets, and, behind the test switch, automation.
class WebContext {
public:
    // The data directory is created (mode 0700: local storage is an unencrypted file in it).
    static Result<std::unique_ptr<WebContext>> create(const std::filesystem::path& data_dir,
                                                      std::optional<std::uint16_t> automation_port);
    ~WebContext();
    WebContext(const WebContext&) = delete;
    WebContext& operator=(const WebContext&) = delete;

    WebKitWebContext* get() const { return context_.get(); }
    bool automation() const { return automation_; }
    // The settings every view is made with.
    WebKitSettings* settings() const { return settings_.get(); }

    void serve(std::shared_ptr<const AssetProvider> assets) { assets_ = std::move(assets); }
    // The view a WebDriver session starts on.
    void set_automation_view(std::function<WebKitWebView*()> first_view) {
        first_view_ = std::move(first_view);
    }

private:
    WebContext() = default;
    static void handle_request(WebKitURISchemeRequest* request, gpointer self);
    static void automation_started(WebKitWebContext* context, WebKitAutomationSession* session,
                                   gpointer self);
    static WebKitWebView* create_automation_view(WebKitAutomationSession* session, gpointer self);

    GObjectPtr<WebKitWebContext> context_;
    GObjectPtr<WebKitSettings> settings_;
    std::shared_ptr<const AssetProvider> assets_;
    bool automation_ = false;
    std::function<WebKitWebView*()> first_view_;
};

}  // namespace talvero::framework::gtk
