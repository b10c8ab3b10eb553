#include "framework/gtk/web_context.hpp"

#include <cstdlib>
#include <string>
#include <system_error>

#include "framework/assets/asset_response.hpp"
#include "framework/gtk/app_origin.hpp"
#include "framework/gtk/downloads.hpp"

namespace talvero::framework::gtk {
namespace {

namespace fs = std::filesystem;

Result<void> create_private_directory(const fs::path& directory) {
    std::error_code failure;
    fs::create_directories(directory, failure);
    if (!failure) fs::permissions(directory, fs::perms::owner_all, fs::perm_options::replace, failure);
    if (failure)
        return error("Failed to create the data directory " + directory.string() + ": " + failure.message());
    return {};
}

// The origin of the page that asked, for Access-Control-Allow-Origin; the app origin when it cannot be told.
std::string requesting_origin(WebKitURISchemeRequest* request) {
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    const char* page = view ? webkit_web_view_get_uri(view) : nullptr;
    if (!page) return std::string(app_origin);
    WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(page);
    const std::unique_ptr<char, GFreeDeleter> text(webkit_security_origin_to_string(origin));
    webkit_security_origin_unref(origin);
    return text ? std::string(text.get()) : std::string(app_origin);
}

// Unpressed, the web process keeps what the pages let go of: over 50 answers streamed into the overlay it
// grew from 123 to 543 MiB PSS (about 8 MiB an answer; the whole program 3.1 times its idle figure). With a
// 150 MiB budget read every 2 s the whole program ended a run of 200 answers at 1.04 times its idle figure
// (anonymous memory 112 -> 131 MiB); the same budget read every 5 s, or a 200 MiB budget, let it climb past
// 500 MiB within 50 answers.
WebKitMemoryPressureSettings* web_process_memory_pressure() {
    WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(settings, 150);
    // The strict threshold first: each must stay above the conservative one at every step.
    webkit_memory_pressure_settings_set_strict_threshold(settings, 0.75);
    webkit_memory_pressure_settings_set_conservative_threshold(settings, 1.0 / 3);
    // Read every 2 s rather than every 30: an answer or two can pass between two readings.
    webkit_memory_pressure_settings_set_poll_interval(settings, 2);
    return settings;
}

}  // namespace

Result<std::unique_ptr<WebContext>> WebContext::create(const fs::path& data_dir,
                                                       std::optional<std::uint16_t> automation_port) {
    if (auto created = create_private_directory(data_dir); !created) return error(created.error());
    std::unique_ptr<WebContext> web(new WebContext());
    if (automation_port) {
        // Read by WebKit when the context is made; loopback only, since it lets anyone drive the pages.
        const auto address = "127.0.0.1:" + std::to_string(*automation_port);
        setenv("WEBKIT_INSPECTOR_SERVER", address.c_str(), 1);
        web->automation_ = true;
    }
    const auto data = data_dir.string();
    const auto cache = (data_dir / "cache").string();
    auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(WEBKIT_WEBSITE_DATA_MANAGER(
        g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data.c_str(),
                     "base-cache-directory", cache.c_str(), nullptr)));
    const std::unique_ptr<WebKitMemoryPressureSettings, decltype(&webkit_memory_pressure_settings_free)>
        pressure(web_process_memory_pressure(), webkit_memory_pressure_settings_free);
    web->context_ = GObjectPtr<WebKitWebContext>::adopt(
        WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager.get(),
                                        "memory-pressure-settings", pressure.get(), nullptr)));
    web->settings_ = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
    // No page plays, records or analyses sound: the host records the microphone. WebKit's media code runs
    // on GStreamer, and in the web process that road could freeze it for good (a state change waiting on
    // the PulseAudio thread), and every window with it, as they share the process. Without these the pages
    // cannot reach it: no getUserMedia, no AudioContext, no audio or video element playback.
    webkit_settings_set_enable_media_stream(web->settings_.get(), FALSE);
    webkit_settings_set_enable_webaudio(web->settings_.get(), FALSE);
    webkit_settings_set_enable_media(web->settings_.get(), FALSE);
    // Composited rendering keeps GL surfaces and layer trees that a machine without a GPU renders in
    // software anyway: the shared web process idled at 137-141 MiB of anonymous memory with it ("on demand"
    // measured the same, 134-144) and at 51 MiB without it. The overlay keeps its 32-bit visual, its clear
    // page and its animations (the GTK desktop tests check them), with one flaw: without compositing WebKit
    // lays each update over the view's last picture, so where a see-through part of a page changes, the old
    // pixels stay under the new ones until WebKit next paints the whole view.
    // It is also the cheaper one during a call: the overlay's page enters compositing there, and compositing
    // through Mesa's software rasteriser took a quiet call from about 250-570 to 1250-1900 ms of CPU a
    // second and slowed every leg of the call's road ("on demand", or "always" with Skia painting on the
    // CPU). Without it the web process paints on its main thread: Skia's CPU painting threads never start.
    // Mesa is loaded all the same, and with it libLLVM (about 44 MB resident, 8 MB of it private) in this
    // process and in the web process: GTK probes GLX as it opens the display, WebKit asks EGL for its
    // extensions as this context is made and opens an EGL display in each web process as it starts. Every
    // Mesa driver is one file linked to libLLVM, and no GTK or WebKit setting skips those calls.
    webkit_settings_set_hardware_acceleration_policy(web->settings_.get(),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    const std::string scheme(app_scheme);
    webkit_web_context_register_uri_scheme(web->context_.get(), scheme.c_str(), &WebContext::handle_request,
                                           web.get(), nullptr);
    save_downloads(web->context_.get());
    if (web->automation_) {
        webkit_web_context_set_automation_allowed(web->context_.get(), TRUE);
        g_signal_connect(web->context_.get(), "automation-started",
                         G_CALLBACK(&WebContext::automation_started), web.get());
    }
    return web;
}

WebContext::~WebContext() {
    if (context_) g_signal_handlers_disconnect_by_data(context_.get(), this);
}

void WebContext::handle_request(WebKitURISchemeRequest* request, gpointer self) {
    const auto* web = static_cast<WebContext*>(self);
    if (!web->assets_) {
        GError* failure = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "No web assets to serve");
        webkit_uri_scheme_request_finish_error(request, failure);
        g_error_free(failure);
        return;
    }
    auto response = serve_asset(*web->assets_, webkit_uri_scheme_request_get_uri(request), app_origin);
    auto* body = new std::vector<std::uint8_t>(std::move(response.body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(),
        [](gpointer owned) { delete static_cast<std::vector<std::uint8_t>*>(owned); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* answer =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status), nullptr);
    webkit_uri_scheme_response_set_content_type(answer, response.content_type.c_str());
    // With a header map of its own the response's content type is taken from the map only.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", response.content_type.c_str());
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", requesting_origin(request).c_str());
    webkit_uri_scheme_response_set_http_headers(answer, headers);
    webkit_uri_scheme_request_finish_with_response(request, answer);
    g_object_unref(answer);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

void WebContext::automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, g_get_prgname());
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(&WebContext::create_automation_view), self);
}

WebKitWebView* WebContext::create_automation_view(WebKitAutomationSession*, gpointer self) {
    const auto* web = static_cast<WebContext*>(self);
    return web->first_view_ ? web->first_view_() : nullptr;
}

}  // namespace talvero::framework::gtk
