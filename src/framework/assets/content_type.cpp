/*
 * Chooses a content type by trying the leading bytes against one table and then the path's
 * extension against another. The signature wins: PNG bytes under a path ending in ".js" give
 * "image/png". Both functions share this search and differ only in what they do when it finds
 * nothing.
 */
#include "framework/assets/content_type.hpp"

#include <array>
#include <utility>

namespace talvero::framework {
namespace {

using namespace std::string_view_literals;

// The sv suffix keeps embedded zero bytes in the length. Read as a C string, the signature
// starting with \x00 would be empty and match every file.
constexpr std::array signatures{
    std::pair{"\x89PNG\r\n\x1a\n"sv, "image/png"sv},
    std::pair{"wOFF"sv, "application/font-woff"sv},
    std::pair{"wOF2"sv, "application/font-woff"sv},
    std::pair{"\x00\x01\x00\x00"sv, "application/font-sfnt"sv},
    std::pair{"true"sv, "application/font-sfnt"sv},
    // WebAssembly compiles while it streams in only when served under its own type.
    std::pair{"\0asm"sv, "application/wasm"sv},
};

constexpr std::array extensions{
    std::pair{".html"sv, "text/html"sv},
    std::pair{".js"sv, "text/javascript"sv},
    std::pair{".mjs"sv, "text/javascript"sv},
    std::pair{".css"sv, "text/css"sv},
};

std::string_view last_extension(std::string_view path) {
    const auto name_start = path.find_last_of('/');
    // Cutting to the last path part first keeps a dot in a folder name from counting: "/v1.2/page"
    // has no extension, "/js/app.min.js" gives ".js".
    const auto name = name_start == std::string_view::npos ? path : path.substr(name_start + 1);
    const auto dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

}  // namespace

std::optional<std::string_view> known_content_type(std::string_view path, std::string_view bytes) {
    for (const auto& [signature, type] : signatures) {
        if (bytes.starts_with(signature)) return type;
    }
    const auto extension = last_extension(path);
    for (const auto& [known, type] : extensions) {
        // The comparison is exact, so ".JS" matches no row.
        if (extension == known) return type;
    }
    return std::nullopt;
}

std::string_view content_type_for(std::string_view path, std::string_view bytes) {
    return known_content_type(path, bytes).value_or("text/html");
}

}  // namespace talvero::framework
