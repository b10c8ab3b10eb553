#pragma once

#include <webkit2/webkit2.h>

namespace talvero::framework::gtk {

// The answer to a web view's permission request: the app's own page may capture audio, for dictation; every
// other request (camera, screen, notifications, location, device lists, ...) and every other page is refused.
// WebKit keeps frames of another origin from asking unless the page delegates the permission to them, which
// the app's pages never do.
bool grants_permission(WebKitWebView* view, WebKitPermissionRequest* request);

}  // namespace talvero::framework::gtk
