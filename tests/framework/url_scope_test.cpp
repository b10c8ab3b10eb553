/*
 * Runs tables of URLs through url_in_scope and compares each verdict with the expected one, then
 * checks the refusal texts of the request check and the open check. A CommandScopes carries one
 * global scope and a list of command scopes, and a Scope is built here from two lists: allowed
 * patterns first, denied patterns second. Patterns are JSON values, not plain strings, so the
 * tests can also pass in malformed ones.
 */
#include "framework/url_scope.hpp"

#include <gtest/gtest.h>

namespace talvero::framework {
namespace {

Json url(const char* pattern) { return Json{{"url", pattern}}; }

struct UrlCase {
    const char* url;
    bool allowed;
};

// EXPECT_EQ does not stop at a mismatch, so one run reports every wrong row, with its URL as the
// message.
void expect_cases(const CommandScopes& scopes, std::initializer_list<UrlCase> cases) {
    for (const auto& c : cases) EXPECT_EQ(url_in_scope(scopes, c.url), c.allowed) << c.url;
}

TEST(UrlScopeTest, HttpCommandScopeAdmitsEveryHttpAndHttpsUrlAndNothingElse) {
    CommandScopes scopes;
    scopes.command.push_back(Scope{{url("http://**"), url("https://**")}, {}});
    expect_cases(scopes, {
                             {"https://api.openai.com/v1/chat/completions", true},
                             {"http://127.0.0.1:11434/api/chat", true},
                             {"http://localhost:1234/v1/models?x=1#y", true},
                             {"HTTPS://Example.com/", true},
                             {"ftp://example.com/file", false},
                             {"file:///etc/passwd", false},
                             {"javascript:alert(1)", false},
                             {"data:text/html,<script>", false},
                             {" https://example.com", false},
                             {"://example.com", false},
                             {"", false},
                         });
}

TEST(UrlScopeTest, OpenerGlobalScopeAdmitsMailTelephoneAndWebAddresses) {
    CommandScopes scopes;
    scopes.global = Scope{{url("mailto:*"), url("tel:*"), url("http://*"), url("https://*")}, {}};
    expect_cases(scopes, {
                             {"mailto:sales@example.com", true},
                             {"tel:+15551234567", true},
                             {"https://example.com/pricing?plan=pro", true},
                             {"http://example.com", true},
                             {"file:///home/user/.bashrc", false},
                             {"smb://server/share", false},
                             {"/usr/share/applications/evil.desktop", false},
                             {"x-scheme-handler:run", false},
                         });
}

TEST(UrlScopeTest, DeniedPatternsWinWhicheverScopeCarriesThem) {
    CommandScopes scopes;
    // The allow pattern covers all three rows below. The second row falls to the deny list of the
    // same scope, the third to that of a command scope that allows nothing itself.
    scopes.global = Scope{{url("https://**")}, {url("https://blocked.example/**")}};
    scopes.command.push_back(Scope{{}, {url("https://*.internal/**")}});
    expect_cases(scopes, {
                             {"https://ok.example/a", true},
                             {"https://blocked.example/a", false},
                             {"https://db.internal/x", false},
                         });
    // Values that are not URL patterns match nothing, so they can neither allow nor deny.
    CommandScopes odd;
    // Three wrong shapes: a bare string, an object without the url key, and a url that is a
    // number.
    odd.global = Scope{{Json("https://**"), Json{{"path", "https://**"}}, Json{{"url", 5}}}, {}};
    EXPECT_FALSE(url_in_scope(odd, "https://example.com"));
}

TEST(UrlScopeTest, RefusalsCarryTheUrl) {
    // Scopes left empty allow nothing, so both checks refuse without a deny pattern.
    CommandScopes none;
    auto fetch = check_request_url(none, "ftp://example.com/x");
    ASSERT_FALSE(fetch.ok());
    EXPECT_EQ(fetch.error(), "url not allowed on the configured scope: ftp://example.com/x");
    auto open = check_open_url(none, "file:///etc/passwd");
    ASSERT_FALSE(open.ok());
    EXPECT_EQ(open.error(), "Not allowed to open url file:///etc/passwd");

    CommandScopes web;
    web.global = Scope{{url("https://*")}, {}};
    EXPECT_TRUE(check_request_url(web, "https://example.com").ok());
    EXPECT_TRUE(check_open_url(web, "https://example.com").ok());
}

}  // namespace
}  // namespace talvero::framework
