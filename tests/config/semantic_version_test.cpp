/*
 * Tests a strict semantic version parser and the ordering built on it. Parsing is checked field by
 * field for good input and by its exact error for bad input; the ordering test then parses
 * neighbours from a sorted list and compares them both ways.
 */
#include "config/semantic_version.hpp"

#include <gtest/gtest.h>

namespace talvero::config {
namespace {

// The last case is 2^64 - 1, the largest core number that fits 64 unsigned bits.
TEST(SemanticVersionTest, ReadsCoreNumbersPreReleaseAndBuildMetadata) {
    const struct {
        const char* text;
        SemanticVersion version;
    } cases[] = {
        {"0.1.9", {0, 1, 9, "", ""}},
        {"10.20.30", {10, 20, 30, "", ""}},
        {"1.0.0-alpha.1", {1, 0, 0, "alpha.1", ""}},
        {"1.0.0-x-y.0", {1, 0, 0, "x-y.0", ""}},
        {"1.0.0+build.007", {1, 0, 0, "", "build.007"}},
        {"1.0.0-rc.1+sha-5114f85", {1, 0, 0, "rc.1", "sha-5114f85"}},
        {"18446744073709551615.0.0", {18446744073709551615u, 0, 0, "", ""}},
    };
    for (const auto& c : cases) {
        auto version = parse_semantic_version(c.text);
        ASSERT_TRUE(version.ok()) << c.text << ": " << version.error();
        EXPECT_EQ(*version, c.version) << c.text;
    }
}

// 18446744073709551616 is 2^64 and must be refused, not wrapped to 0. `0.1.9-01` fails because a
// numeric pre-release part may not start with a zero, while build metadata such as `build.007`
// may.
TEST(SemanticVersionTest, RefusesAnythingElse) {
    for (const char* text :
         {"", "0.1", "0.1.9.1", "v0.1.9", "0.01.9", "00.1.9", " 0.1.9", "0.1.9 ", "0..9", "0.1.-9", "0.1.9-",
          "0.1.9+", "0.1.9-a..b", "0.1.9-01", "0.1.9-a_b", "18446744073709551616.0.0", "a.b.c"}) {
        auto version = parse_semantic_version(text);
        ASSERT_FALSE(version.ok()) << text;
        EXPECT_EQ(version.error(), "invalid semantic version `" + std::string(text) + "`");
    }
}

TEST(SemanticVersionTest, OrdersByReleasePrecedence) {
    // Each is lower than the next.
    const char* ascending[] = {"0.1.9",         "0.1.10",           "0.2.0",      "1.0.0-alpha",
                               "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                               "1.0.0-beta.11", "1.0.0-rc.1",       "1.0.0",      "2.0.0",
                               "10.0.0"};
    // Neighbours are compared, so 13 entries make 12 pairs. Numeric parts count as numbers: as
    // text, `beta.11` would come before `beta.2` and 10.0.0 before 2.0.0.
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        const auto lower = parse_semantic_version(ascending[i]);
        const auto higher = parse_semantic_version(ascending[i + 1]);
        ASSERT_TRUE(lower.ok() && higher.ok()) << ascending[i] << " " << ascending[i + 1];
        EXPECT_EQ(compare_precedence(*lower, *higher), std::strong_ordering::less) << ascending[i];
        EXPECT_EQ(compare_precedence(*higher, *lower), std::strong_ordering::greater) << ascending[i];
    }
    const auto plain = parse_semantic_version("0.1.9");
    const auto built = parse_semantic_version("0.1.9+build.5");
    // Build metadata takes no part in precedence, so versions differing only there rank as equal.
    EXPECT_EQ(compare_precedence(*plain, *built), std::strong_ordering::equal);
}

}  // namespace
}  // namespace talvero::config
