#include "common/utf8.hpp"

#include <gtest/gtest.h>

namespace talvero {
namespace {

constexpr std::string_view kFffd = "\xEF\xBF\xBD";

std::string replaced(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += kFffd;
    return text;
}

TEST(Utf8Decoder, JoinsCharactersSplitAtEveryBoundary) {
    // One-, two-, three- and four-byte characters: a, é, €, 😀.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
    for (std::size_t first = 0; first <= text.size(); ++first) {
        for (std::size_t second = first; second <= text.size(); ++second) {
            Utf8Decoder decoder;
            std::string out = decoder.decode(std::string_view(text).substr(0, first));
            out += decoder.decode(std::string_view(text).substr(first, second - first));
            out += decoder.decode(std::string_view(text).substr(second));
            out += decoder.finish();
            EXPECT_EQ(out, text) << "cut at " << first << " and " << second;
        }
    }
}

TEST(Utf8Decoder, HoldsBackOnlyTheIncompleteCharacter) {
    Utf8Decoder decoder;
    EXPECT_EQ(decoder.decode("ab\xF0\x9F"), "ab");
    EXPECT_EQ(decoder.decode("\x98"), "");
    EXPECT_EQ(decoder.decode("\x80!"), "\xF0\x9F\x98\x80!");
    EXPECT_EQ(decoder.finish(), "");
}

TEST(Utf8Decoder, FinishReplacesADanglingSequenceOnce) {
    Utf8Decoder decoder;
    EXPECT_EQ(decoder.decode("x\xE2\x82"), "x");
    EXPECT_EQ(decoder.finish(), kFffd);
    EXPECT_EQ(decoder.decode("y"), "y");
}

TEST(ToValidUtf8, ReplacesEachIllFormedSequence) {
    const std::pair<std::string_view, std::string> cases[] = {
        {"plain ascii", "plain ascii"},
        {"a\x80z", "a" + replaced(1) + "z"},                     // stray continuation byte
        {"\xC0\xAF", replaced(2)},                               // overlong '/'
        {"\xE0\x80\xAF", replaced(3)},                           // overlong three-byte form
        {"\xF0\x80\x80\xAF", replaced(4)},                       // overlong four-byte form
        {"\xED\xA0\x80", replaced(3)},                           // high surrogate U+D800
        {"\xED\xBF\xBF", replaced(3)},                           // low surrogate U+DFFF
        {"\xED\x9F\xBF", "\xED\x9F\xBF"},                        // U+D7FF, the last before the surrogates
        {"\xF4\x90\x80\x80", replaced(4)},                       // beyond U+10FFFF
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},                // U+10FFFF itself
        {"\xF5\xFE\xFF", replaced(3)},                           // bytes that never occur
        {"\xE2\x82z", replaced(1) + "z"},                        // truncated, then a new character
        {"\xE2\x82\xE2\x82\xAC", replaced(1) + "\xE2\x82\xAC"},  // truncated, then a complete one
        {"\xF0\x9F\x98", replaced(1)},                           // truncated at the end
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(to_valid_utf8(bytes), expected) << testing::PrintToString(std::string(bytes));
    }
}

}  // namespace
}  // namespace talvero
