/*
 * Checks a matcher in which a star stands for any run of characters, the empty run included, and
 * the pattern has to cover the whole text.
 */
#include "framework/glob.hpp"

#include <gtest/gtest.h>

namespace talvero::framework {
namespace {

struct GlobCase {
    const char* pattern;
    const char* text;
    bool matches;
};

TEST(GlobTest, StarsMatchAnyRunAndEverythingElseItself) {
    // A star also crosses "/", "?" and "#", and two stars in a row act like one.
    // "capture-overlay-*" still needs the final dash. The trailing "x" in "xxaxxbxxbxxcx" fails
    // because the pattern ends in "c", not in a star.
    const GlobCase cases[] = {
        {"main", "main", true},
        {"main", "main2", false},
        {"main", "Main", false},
        {"", "", true},
        {"", "x", false},
        {"*", "", true},
        {"capture-overlay-*", "capture-overlay-0", true},
        {"capture-overlay-*", "capture-overlay-", true},
        {"capture-overlay-*", "capture-overlay", false},
        {"https://*", "https://example.com/a/b?c#d", true},
        {"http://**", "http://127.0.0.1:8080/v1", true},
        {"http://**", "https://example.com", false},
        {"*a*b*c", "xxaxxbxxbxxc", true},
        {"*a*b*c", "xxaxxbxxbxxcx", false},
        // Backing up to the last star must not take exponential time on many stars.
        {"*a*a*a*a*a*a*a*a*a*a*a*b",
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(glob_match(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
    }
}

}  // namespace
}  // namespace talvero::framework
