#pragma once

#include <optional>
#include <string_view>

namespace talvero::framework {

// The content type an asset is served with: the bytes' signature where one is known (PNG, WOFF/WOFF2,
// TrueType), else the extension of the requested path, else "text/html" (route paths answered by the entry
// page have no extension).
std::string_view content_type_for(std::string_view path, std::string_view bytes);

// The same choice without the "text/html" catch-all: nothing when neither the signature nor the extension is
// in the table. The asset build refuses such files, which would otherwise be served as HTML.
std::optional<std::string_view> known_content_type(std::string_view path, std::string_view bytes);

}  // namespace talvero::framework
