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
    web->context_ =
        GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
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
