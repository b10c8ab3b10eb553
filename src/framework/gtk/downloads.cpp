/*
 * Handles each download of a web context through WebKit's signals. started() checks page and
 * address and ties a PendingDownload to an allowed one; decide_destination() makes an empty hidden
 * file for WebKit to write to; finished() gives the file its final name or removes it. failed()
 * only leaves a mark, because "finished" comes after it and does the clearing up.
 */
#include "framework/gtk/downloads.hpp"

#include <glib/gstdio.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <system_error>

#include "common/log.hpp"
#include "framework/download_file.hpp"
#include "framework/gtk/gobject_ptr.hpp"
#include "framework/gtk/navigation_policy.hpp"

namespace talvero::framework::gtk {
namespace {

namespace fs = std::filesystem;

constexpr const char* pending_key = "talvero-pending-download";

// What one download needs between its signals; `written` stays empty until the hidden file exists,
// which tells finished() whether there is anything to clear up.
struct PendingDownload {
    fs::path folder;
    fs::path written;
    std::string name;
    bool failed = false;
};

PendingDownload* pending_of(WebKitDownload* download) {
    return static_cast<PendingDownload*>(g_object_get_data(G_OBJECT(download), pending_key));
}

// A file of our own beside the final place, so that the finished file is moved, never copied.
bool prepare(PendingDownload& pending, const char* suggested) {
    std::error_code failure;
    fs::create_directories(pending.folder, failure);
    if (failure) {
        log_line("Failed to create the downloads folder " + pending.folder.string() + ": " +
                 failure.message());
        return false;
    }
    auto pattern = (pending.folder / ".talvero-download-XXXXXX").string();
    // g_mkstemp fills in the six X in place and creates the file, so the name is taken from then
    // on.
    const int file = g_mkstemp(pattern.data());
    if (file < 0) {
        log_line("Failed to start a download in " + pending.folder.string() + ": " + g_strerror(errno));
        return false;
    }
    // Only the name is needed: WebKit opens the path itself.
    close(file);
    pending.written = pattern;
    pending.name = download_file_name(suggested ? suggested : "");
    return true;
}

gboolean decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
    auto* pending = pending_of(download);
    if (!pending || !prepare(*pending, suggested)) {
        // Without a file there is no place to write, so the download ends here; TRUE says the
        // signal is handled either way.
        webkit_download_cancel(download);
        return TRUE;
    }
    const std::unique_ptr<char, GFreeDeleter> uri(
        g_filename_to_uri(pending->written.c_str(), nullptr, nullptr));
    // The hidden file is ours, made empty just now.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, uri.get());
    return TRUE;
}

void failed(WebKitDownload* download, GError*, gpointer) {
    if (auto* pending = pending_of(download)) pending->failed = true;
}

// Also comes after "failed", which has then already said how it ended.
void finished(WebKitDownload* download, gpointer) {
    auto* pending = pending_of(download);
    if (!pending || pending->written.empty()) return;
    if (!pending->failed) {
        auto kept = keep_download(pending->written, pending->folder, pending->name);
        if (!kept) log_line(kept.error());
    }
    // Runs after success as well, when the file may already have been moved away: that error does
    // not matter.
    std::error_code ignored;
    fs::remove(pending->written, ignored);
}

std::string page_of(WebKitDownload* download) {
    // A download need not come from a view; such a one has an empty page address.
    WebKitWebView* view = webkit_download_get_web_view(download);
    const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
    return uri ? uri : "";
}

std::string address_of(WebKitDownload* download) {
    WebKitURIRequest* request = webkit_download_get_request(download);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    return uri ? uri : "";
}

void started(WebKitWebContext*, WebKitDownload* download, gpointer) {
    const auto page = page_of(download);
    const auto address = address_of(download);
    if (!download_allowed(page, address)) {
        log_line("Refused a download of " + address + " from " + (page.empty() ? "no page" : page));
        webkit_download_cancel(download);
        return;
    }
    // The download owns the record, which is deleted along with it.
    g_object_set_data_full(G_OBJECT(download), pending_key,
                           new PendingDownload{.folder = downloads_folder(), .written = {}, .name = {}},
                           [](gpointer pending) { delete static_cast<PendingDownload*>(pending); });
    g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(failed), nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(finished), nullptr);
}

}  // namespace

fs::path downloads_folder() {
    if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return folder;
    return fs::path(g_get_home_dir()) / "Downloads";
}

void save_downloads(WebKitWebContext* context) {
    // Connect once per context: a second call would run started() twice for each download.
    g_signal_connect(context, "download-started", G_CALLBACK(started), nullptr);
}

}  // namespace talvero::framework::gtk
