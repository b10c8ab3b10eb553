/*
 * Answers a permission request by narrowing it down: first its type, then the devices it names,
 * then the address the view shows.
 */
#include "framework/gtk/permission_policy.hpp"

#include "framework/gtk/app_origin.hpp"

namespace talvero::framework::gtk {

bool grants_permission(WebKitWebView* view, WebKitPermissionRequest* request) {
    if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return false;
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // A request for microphone and camera together is refused whole, not cut down to its audio
    // part.
    const bool audio_only = webkit_user_media_permission_is_for_audio_device(media) &&
                            !webkit_user_media_permission_is_for_video_device(media) &&
                            !webkit_user_media_permission_is_for_display_device(media);
    // A view may have no address yet; the null test must come before is_app_origin.
    const char* page = webkit_web_view_get_uri(view);
    return audio_only && page && is_app_origin(page);
}

}  // namespace talvero::framework::gtk
