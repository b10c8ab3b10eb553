/*
 * Requests URLs from an embedded asset table and compares status, content type and decompressed
 * body with the plain files of the fixture folder. The main test walks the fallbacks by URL, with
 * the expected file read from disk for each case. Two more tests build small tables by hand for
 * what the fixture does not offer: a table with no entry page, and an entry whose stored data is
 * cut short.
 */
#include "framework/assets/asset_response.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fixture_assets.hpp"
#include "framework/assets/embedded_assets.hpp"

namespace talvero::framework {
namespace {

constexpr std::string_view origin = "talvero://localhost";

// Reads in binary mode so that line ends reach the comparison unchanged. A file that cannot be
// opened gives an empty string, which then shows up as a body mismatch.
std::string fixture_file(std::string_view relative) {
    std::ifstream in(std::string(FIXTURE_DIR) + "/" + std::string(relative), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string as_text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The file is named relative to the fixture folder and may differ from the path in the URL,
// because a fallback can answer.
struct ServeCase {
    std::string_view url;
    std::string_view file;
    std::string_view type;
};

class ServeAsset : public testing::TestWithParam<ServeCase> {};

TEST_P(ServeAsset, AnswersFromTheTableWithItsFallbacks) {
    const auto response = serve_asset(EmbeddedAssets(test::fixture_assets()), GetParam().url, origin);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.content_type, GetParam().type);
    EXPECT_EQ(as_text(response.body), fixture_file(GetParam().file));
}

// The path "page" has no exact entry, so "/page.html" answers; "docs" has neither that nor a
// ".html" page and ends at "/docs/index.html". A route such as "calls/view/conv_1712_abc" misses
// all three and gets the entry page, still with status 200.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServeAsset,
    testing::Values(
        ServeCase{"talvero://localhost", "index.html", "text/html"},
        ServeCase{"talvero://localhost/", "index.html", "text/html"},
        ServeCase{"talvero://localhost/index.html", "index.html", "text/html"},
        // client-side routes receive the entry page
        ServeCase{"talvero://localhost/chats", "index.html", "text/html"},
        ServeCase{"talvero://localhost/calls/view/conv_1712_abc", "index.html", "text/html"},
        ServeCase{"talvero://localhost/assets/app-X1.js?v=3#main", "assets/app-X1.js", "text/javascript"},
        ServeCase{"talvero://localhost/assets/module.mjs", "assets/module.mjs", "text/javascript"},
        ServeCase{"talvero://localhost/assets/style.css", "assets/style.css", "text/css"},
        ServeCase{"talvero://localhost/assets/%C3%BCber.css", "assets/über.css", "text/css"},
        ServeCase{"talvero://localhost/assets/logo.png", "assets/logo.png", "image/png"},
        ServeCase{"talvero://localhost/assets/font.woff", "assets/font.woff", "application/font-woff"},
        ServeCase{"talvero://localhost/assets/font.woff2", "assets/font.woff2", "application/font-woff"},
        ServeCase{"talvero://localhost/assets/font.ttf", "assets/font.ttf", "application/font-sfnt"},
        ServeCase{"talvero://localhost/index", "index.html", "text/html"},
        ServeCase{"talvero://localhost/page", "page.html", "text/html"},
        ServeCase{"talvero://localhost/page.html/", "page.html", "text/html"},
        ServeCase{"talvero://localhost/docs", "docs/index.html", "text/html"},
        ServeCase{"talvero://localhost/docs/", "docs/index.html", "text/html"},
        // keys are case-sensitive; the type of a fallback follows the path asked for
        ServeCase{"talvero://localhost/assets/APP-X1.js", "index.html", "text/javascript"},
        ServeCase{"talvero://localhost/assets/missing.css", "index.html", "text/css"},
        ServeCase{"talvero://localhost/%zz", "index.html", "text/html"},
        ServeCase{"https://example.com/assets/app-X1.js", "index.html", "text/html"}));

TEST(ServeAssetErrors, WithoutAnEntryPageAnswers500AsPlainText) {
    // With no entries even the last candidate, "/index.html", is missing, so there is nothing left
    // to fall back to.
    const AssetTable empty{nullptr, {}, {}};
    const auto response = serve_asset(EmbeddedAssets(empty), "talvero://localhost/chats", origin);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.content_type, "text/plain");
    EXPECT_FALSE(response.body.empty());
}

TEST(ServeAssetErrors, AnEntryThatDoesNotDecompressCountsAsMissing) {
    const auto& fixture = test::fixture_assets();
    // The real compressed entry page is borrowed, so one entry of the table below is known to
    // decompress.
    const auto* index = fixture.find("/index.html");
    ASSERT_NE(index, nullptr);
    // Both entries start at the same bytes, but the second claims half the length, which leaves
    // its compressed stream incomplete. The keys stay in ascending order, as in the generated
    // table.
    const AssetEntry entries[] = {
        {"/index.html", index->offset, index->stored_size, "text/html"},
        {"/page.html", index->offset, index->stored_size / 2, "text/html"},
    };
    // The entries keep the offset they have in the fixture, so the base pointer is moved back by
    // that offset; base plus offset then lands on the borrowed bytes again.
    const AssetTable table{
        reinterpret_cast<const unsigned char*>(fixture.stored_bytes(*index).data()) - index->offset,
        entries,
        {}};
    // The key "/page.html" exists but yields no bytes, so the search must go on to "/index.html"
    // instead of failing the request.
    const auto response = serve_asset(EmbeddedAssets(table), "talvero://localhost/page.html", origin);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(as_text(response.body), fixture_file("index.html"));
}

}  // namespace
}  // namespace talvero::framework
