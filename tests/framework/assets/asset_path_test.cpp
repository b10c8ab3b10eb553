/*
 * Checks how a requested URL becomes an asset path, and which table keys are then tried for such a
 * path. A list of URL and path pairs runs through one parameterised test, and a separate test
 * feeds a single path to the key function. Both functions take and give plain text here, so no
 * asset table is needed.
 */
#include "framework/assets/asset_path.hpp"

#include <gtest/gtest.h>

namespace talvero::framework {
namespace {

constexpr std::string_view origin = "talvero://localhost";

struct PathCase {
    std::string_view url;
    std::string_view path;
};

class RequestedAssetPath : public testing::TestWithParam<PathCase> {};

TEST_P(RequestedAssetPath, ResolvesAsTheAppOriginServesIt) {
    EXPECT_EQ(requested_asset_path(GetParam().url, origin), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestedAssetPath,
    testing::Values(
        PathCase{"talvero://localhost", "index.html"}, PathCase{"talvero://localhost/", "index.html"},
        PathCase{"talvero://localhost/index.html", "index.html"},
        PathCase{"talvero://localhost/chats", "chats"}, PathCase{"talvero://localhost/chats/", "chats"},
        // only one trailing slash goes
        PathCase{"talvero://localhost/chats//", "chats/"},
        PathCase{"talvero://localhost/a.js?v=1#top", "a.js"},
        // the first of "?" and "#" cuts, whichever comes first
        PathCase{"talvero://localhost/a.js#top?v=1", "a.js"},
        PathCase{"talvero://localhost/?x=1", "index.html"},
        PathCase{"talvero://localhost/%C3%BCber.css",
                 "\xC3\xBC"
                 "ber.css"},
        PathCase{"talvero://localhost/a%20b", "a b"},
        // a slash decoded after the trailing one was cut stays
        PathCase{"talvero://localhost/a%2F", "a/"}, PathCase{"talvero://localhost/100%25", "100%"},
        PathCase{"talvero://localhost/%zz%4", "%zz%4"},
        PathCase{"talvero://localhost/a%FFb",
                 "a\xEF\xBF\xBD"
                 "b"},
        PathCase{"talvero://localhost/%E2%82", "\xEF\xBF\xBD"},
        // an encoded surrogate is three invalid bytes
        PathCase{"talvero://localhost/%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        PathCase{"talvero://localhost/%F0%9F%98%80", "\xF0\x9F\x98\x80"},
        PathCase{"https://example.com/a.js", "index.html"},
        PathCase{"talvero://localhostevil/a.js", "index.html"}, PathCase{"", "index.html"}));

TEST(AssetKeyCandidates, EndWithTheEntryPage) {
    // The keys run from the exact file over a page and a folder index to the entry page. The path
    // comes without a leading slash, and the keys add it.
    const auto keys = asset_key_candidates("calls/view/conv_1");
    EXPECT_EQ(keys[0], "/calls/view/conv_1");
    EXPECT_EQ(keys[1], "/calls/view/conv_1.html");
    EXPECT_EQ(keys[2], "/calls/view/conv_1/index.html");
    EXPECT_EQ(keys[3], "/index.html");
}

}  // namespace
}  // namespace talvero::framework
