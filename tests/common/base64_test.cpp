/*
 * Checks Base64 in both directions against fixed pairs, then by round trip, and finally checks
 * which texts the decoder refuses. Decoding returns a Result, so success is asserted before the
 * bytes are read.
 */
#include "common/base64.hpp"

#include <gtest/gtest.h>

#include <numeric>

namespace talvero {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64, MatchesTheStandardVectors) {
    const std::pair<std::string_view, std::string_view> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64_encode(bytes_of(plain)), encoded);
        Result<std::vector<std::uint8_t>> decoded = base64_decode(encoded);
        ASSERT_TRUE(decoded.ok()) << encoded << ": " << decoded.error();
        EXPECT_EQ(*decoded, bytes_of(plain));
    }
}

TEST(Base64, RoundTripsEveryByteValueAndLength) {
    std::vector<std::uint8_t> all(256);
    std::iota(all.begin(), all.end(), 0);
    // The lengths run 0, 37, 74 and so on up to 222. Since 37 leaves 1 when divided by 3, they
    // pass through the three padding cases.
    for (std::size_t length = 0; length <= all.size(); length += 37) {
        std::span<const std::uint8_t> part(all.data(), length);
        Result<std::vector<std::uint8_t>> decoded = base64_decode(base64_encode(part));
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        EXPECT_TRUE(std::equal(decoded->begin(), decoded->end(), part.begin(), part.end()));
    }
    // These 24 bits split into the values 62, 63, 62, 63, which pins the two non-alphanumeric
    // characters of the alphabet.
    EXPECT_EQ(base64_encode(std::vector<std::uint8_t>{0xfb, 0xff, 0xbf}), "+/+/");
}

TEST(Base64, RefusesAnythingButCanonicalPaddedText) {
    // Length is judged before content, so the nine-character text with a newline reports its
    // length. In "Zh==" the h stands for 33, binary 100001, and its low four bits belong to no
    // byte, so they must be zero.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Zg=", "invalid Base64 length 3: not a multiple of 4"},
        {"Zg", "invalid Base64 length 2: not a multiple of 4"},
        {"Zm9vY", "invalid Base64 length 5: not a multiple of 4"},
        {"Zm9v\nYmFy", "invalid Base64 length 9: not a multiple of 4"},
        {"Zm9 YmFy", "invalid Base64 character 0x20 at offset 3"},
        {"Zm9-", "invalid Base64 character 0x2d at offset 3"},
        {"Zm9_", "invalid Base64 character 0x5f at offset 3"},
        {"Zm\xC3\xA9", "invalid Base64 character 0xc3 at offset 2"},
        {"Z===", "invalid Base64 padding at offset 1"},
        {"====", "invalid Base64 padding at offset 0"},
        {"Zg==Zm9v", "invalid Base64 padding at offset 2"},
        {"Zm=v", "invalid Base64 padding at offset 2"},
        {"Zh==", "invalid Base64 trailing bits at offset 1"},
        {"Zm9=", "invalid Base64 trailing bits at offset 2"},
    };
    for (const auto& [text, message] : cases) {
        Result<std::vector<std::uint8_t>> decoded = base64_decode(text);
        ASSERT_FALSE(decoded.ok()) << text;
        EXPECT_EQ(decoded.error(), message);
    }
}

}  // namespace
}  // namespace talvero
