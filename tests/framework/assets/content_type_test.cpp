/*
 * Checks how a content type is chosen from the leading bytes of a file and, failing that, from its
 * extension. Two functions are covered: one falls back to text/html for anything it does not
 * recognise, the other reports that it found no type. The same SVG input goes through both, which
 * shows the difference.
 */
#include "framework/assets/content_type.hpp"

#include <gtest/gtest.h>

namespace talvero::framework {
namespace {

using namespace std::string_view_literals;

struct TypeCase {
    std::string_view path;
    std::string_view bytes;
    std::string_view type;
};

class ContentTypeFor : public testing::TestWithParam<TypeCase> {};

TEST_P(ContentTypeFor, PrefersTheSignatureOverTheExtension) {
    EXPECT_EQ(content_type_for(GetParam().path, GetParam().bytes), GetParam().type);
}

// Literals that hold a zero byte need the sv suffix: without it the length would be taken up to
// the first zero, and the TrueType signature would arrive as an empty string. The extension is
// what follows the last dot of the file name, so "a.min.css" is CSS, while the dot in
// "assets.v2/readme" belongs to a folder and gives none. Extensions match by case, so "a.JS" ends
// at the fallback.
INSTANTIATE_TEST_SUITE_P(Cases, ContentTypeFor,
                         testing::Values(TypeCase{"a.png", "\x89PNG\r\n\x1a\n...", "image/png"},
                                         TypeCase{"logo", "\x89PNG\r\n\x1a\n...", "image/png"},
                                         TypeCase{"f.woff", "wOFF....", "application/font-woff"},
                                         TypeCase{"f.woff2", "wOF2....", "application/font-woff"},
                                         TypeCase{"f.ttf", "\x00\x01\x00\x00...."sv, "application/font-sfnt"},
                                         TypeCase{"f.ttf", "true....", "application/font-sfnt"},
                                         TypeCase{"a.wasm", "\0asm\x01\0\0\0"sv, "application/wasm"},
                                         // the signature wins over a misleading extension
                                         TypeCase{"icon.js", "\x89PNG\r\n\x1a\n", "image/png"},
                                         TypeCase{"index.html", "<!doctype html>", "text/html"},
                                         TypeCase{"assets/a.js", "let a", "text/javascript"},
                                         TypeCase{"assets/a.mjs", "let a", "text/javascript"},
                                         TypeCase{"assets/a.css", "p{}", "text/css"},
                                         TypeCase{"assets/a.min.css", "p{}", "text/css"},
                                         TypeCase{"chats", "<!doctype html>", "text/html"},
                                         TypeCase{"assets.v2/readme", "x", "text/html"},
                                         TypeCase{"a.JS", "let a", "text/html"},
                                         TypeCase{"a.svg", "<svg/>", "text/html"}));

// An empty result lets a caller tell an unknown kind apart from a real HTML page, which the
// text/html fallback would hide.
TEST(KnownContentType, HasNoCatchAll) {
    EXPECT_EQ(known_content_type("logo.svg", "<svg/>"), std::nullopt);
    EXPECT_EQ(known_content_type("LICENSE", "MIT"), std::nullopt);
    EXPECT_EQ(known_content_type("a.js", "let a"), "text/javascript");
}

}  // namespace
}  // namespace talvero::framework
