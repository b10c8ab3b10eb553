#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>

namespace talvero::framework::gtk {

// The user's downloads folder: the XDG user directory, else ~/Downloads.
std::filesystem::path downloads_folder();

// Saves the context's downloads into the downloads folder, from the app's own pages only. A download is
// written beside its final place under a hidden name and gets its real name only once complete, so the
// folder never shows half a file, and an existing file is never replaced.
void save_downloads(WebKitWebContext* context);

}  // namespace talvero::framework::gtk
