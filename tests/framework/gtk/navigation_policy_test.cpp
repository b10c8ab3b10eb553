/*
 * Checks the rules that decide where a window may go, what a page may download and how an asset
 * path becomes an address. The functions under test take plain strings and a flag, so no window,
 * display or event loop is needed and the cases do not depend on each other. Navigation and
 * downloads both rest on what counts as the app's origin, which has its own test for near misses.
 * Each table row pairs an input with the answer it must give, and a failure prints the input.
 */
#include "framework/gtk/navigation_policy.hpp"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "framework/gtk/app_origin.hpp"

namespace talvero::framework::gtk {
namespace {

// The uri is a view and does not own its text, which works because the cases are built from string
// literals that last as long as the program.
struct NavigationCase {
    std::string_view uri;
    bool user_gesture;
    NavigationVerdict verdict;
};

// With a parameterized suite each row runs as a test of its own, so one wrong verdict does not
// hide the others.
class NavigationVerdictTable : public testing::TestWithParam<NavigationCase> {};

TEST_P(NavigationVerdictTable, KeepsWindowsOnTheAppOrigin) {
    EXPECT_EQ(navigation_verdict(GetParam().uri, GetParam().user_gesture), GetParam().verdict)
        << GetParam().uri;
}

using enum NavigationVerdict;
INSTANTIATE_TEST_SUITE_P(Cases, NavigationVerdictTable,
                         testing::Values(NavigationCase{"talvero://localhost/", false, load},
                                         NavigationCase{"talvero://localhost", false, load},
                                         NavigationCase{"talvero://localhost/chats?x=1", true, load},
                                         NavigationCase{"talvero://localhost#top", false, load},
                                         NavigationCase{"talvero://localhost.evil.com/", true, refuse},
                                         NavigationCase{"talvero://other/", true, refuse},
                                         NavigationCase{"about:blank", false, load},
                                         NavigationCase{"about:srcdoc", false, load},
                                         NavigationCase{"data:text/html,hi", false, load},
                                         NavigationCase{"blob:talvero://localhost/1234", false, load},
                                         NavigationCase{"https://example.com/docs", true, open_externally},
                                         NavigationCase{"HTTP://example.com/", true, open_externally},
                                         NavigationCase{"mailto:sales@example.com", true, open_externally},
                                         NavigationCase{"tel:+15550100", true, open_externally},
                                         // a script (or a frame's src) does not open the browser
                                         NavigationCase{"https://example.com/", false, refuse},
                                         NavigationCase{"file:///etc/passwd", true, refuse},
                                         NavigationCase{"javascript:alert(1)", true, refuse},
                                         NavigationCase{"ftp://example.com/", true, refuse},
                                         NavigationCase{"no-scheme", true, refuse}));

TEST(DownloadAllowed, OnlyFromTheAppsPagesOfItsOwnAddressesAndBlobs) {
    constexpr std::string_view app_page = "talvero://localhost/calls/view/conv_1";
    const std::tuple<std::string_view, std::string_view, bool> cases[] = {
        {app_page, "blob:talvero://localhost/5c1e", true},
        {app_page, "talvero://localhost/report.md", true},
        {app_page, "blob:null/5c1e", false},
        {app_page, "blob:https://example.com/5c1e", false},
        {app_page, "https://example.com/setup.sh", false},
        {app_page, "data:text/plain,hi", false},
        {"https://example.com/", "blob:talvero://localhost/5c1e", false},
        {"", "blob:talvero://localhost/5c1e", false},
    };
    for (const auto& [page, address, allowed] : cases)
        EXPECT_EQ(download_allowed(page, address), allowed) << page << " " << address;
}

// Comparing only the start of the text would let localhostx through. A port or another scheme also
// makes a different origin, even with the same host name.
TEST(AppOrigin, NeedsTheWholeHost) {
    EXPECT_TRUE(is_app_origin("talvero://localhost/index.html"));
    EXPECT_FALSE(is_app_origin("talvero://localhostx/index.html"));
    EXPECT_FALSE(is_app_origin("talvero://localhost:8080/"));
    EXPECT_FALSE(is_app_origin("https://localhost/"));
}

TEST(AppOrigin, LoadsTheEntryPageAtTheRoot) {
    // "index.html" becomes the root only as a whole name, with or without a leading slash, and
    // what follows # is kept. "index.html.bak" therefore stays a path of its own. A full app
    // address comes back unchanged, even when it names index.html.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"index.html", "talvero://localhost/"},
        {"/index.html", "talvero://localhost/"},
        {"", "talvero://localhost/"},
        {"index.html#outcome=1", "talvero://localhost/#outcome=1"},
        {"index.html.bak", "talvero://localhost/index.html.bak"},
        {"/chats", "talvero://localhost/chats"},
        {"chats/view/1", "talvero://localhost/chats/view/1"},
        {"talvero://localhost/index.html", "talvero://localhost/index.html"},
    };
    for (const auto& [path, url] : cases) EXPECT_EQ(app_url(path), url) << path;
}

}  // namespace
}  // namespace talvero::framework::gtk
