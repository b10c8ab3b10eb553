/*
 * Feeds JSON messages, as a page would send them, to the reader that turns them into a command
 * name and arguments. A message is accepted when it has a text name, carries the window's key and
 * comes from the app's origin. Anything else yields the error text meant for the page. One group
 * of cases covers text that JSON can escape but UTF-8 cannot hold.
 */
#include "framework/gtk/command_message.hpp"

#include <gtest/gtest.h>

namespace talvero::framework::gtk {
namespace {

// The JSON texts below repeat this value by hand, so a change here has to be made in them as well.
constexpr std::string_view key = "0123456789abcdef0123456789abcdef";

// Test names may hold letters, digits and underscores, so other characters are replaced: "lone
// high" becomes "lone_high". Labels within a suite must still differ after this. The cast is
// needed because isalnum is undefined for negative char values.
template <class Case>
std::string case_name(const testing::TestParamInfo<Case>& info) {
    std::string name(info.param.label);
    for (auto& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

TEST(ReadCommandMessage, TakesACallCarryingTheWindowsKey) {
    const auto message = read_command_message(
        R"({"cmd":"set_window_height","args":{"height":600,"window":"main"},"invokeKey":"0123456789abcdef0123456789abcdef"})",
        key, true);
    ASSERT_TRUE(message) << message.error();
    EXPECT_EQ(message->name, "set_window_height");
    EXPECT_EQ(message->args, Json::parse(R"({"height":600,"window":"main"})"));
}

// A caller can look up arguments without first checking whether the page sent them.
TEST(ReadCommandMessage, GivesAnEmptyObjectWhenArgumentsAreLeftOut) {
    const auto message = read_command_message(
        R"({"cmd":"exit_app","invokeKey":"0123456789abcdef0123456789abcdef"})", key, true);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->args, Json::object());
}

struct SurrogateCase {
    std::string_view label;
    std::string_view escaped;  // as JSON.stringify writes the text
    std::string_view read;     // UTF-8
};

class SurrogateEscapes : public testing::TestWithParam<SurrogateCase> {};

// The arguments carry the text; the name stays plain so that the command is found.
TEST_P(SurrogateEscapes, AreReadWithALoneHalfAsTheReplacementCharacter) {
    // The escape sits between "a" and "b", so the comparison also shows that replacing a half does
    // not swallow its neighbours.
    const std::string json = R"({"cmd":"save","args":{"content":"a)" + std::string(GetParam().escaped) +
                             R"(b"},"invokeKey":"0123456789abcdef0123456789abcdef"})";
    const auto message = read_command_message(json, key, true);
    ASSERT_TRUE(message) << message.error();
    EXPECT_EQ(message->name, "save");
    EXPECT_EQ(message->args["content"], "a" + std::string(GetParam().read) + "b");
}

// In the right order the two halves join into one four-byte character. Reversed they do not form a
// pair, so each is replaced on its own.
INSTANTIATE_TEST_SUITE_P(Cases, SurrogateEscapes,
                         testing::Values(SurrogateCase{"lone high", R"(\ud800)", "\xEF\xBF\xBD"},
                                         SurrogateCase{"lone low", R"(\udc00)", "\xEF\xBF\xBD"},
                                         SurrogateCase{"valid pair", R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
                                         SurrogateCase{"reversed pair", R"(\ude00\ud83d)",
                                                       "\xEF\xBF\xBD\xEF\xBF\xBD"}),
                         case_name<SurrogateCase>);

// The origin flag is separate from the JSON because it is passed to the reader by its caller and
// not taken from the message.
struct RefusedCase {
    std::string_view label;
    std::string_view json;
    bool app_origin;
    std::string_view error;
};

class RefusedMessages : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedMessages, AnswerWithTheTextThePageReceives) {
    const auto message = read_command_message(GetParam().json, key, GetParam().app_origin);
    ASSERT_FALSE(message);
    EXPECT_EQ(message.error(), GetParam().error);
}

// The name is checked before the key: a message with no name and no key is reported as invalid,
// not as refused. Once the name is known, a missing, wrong, shortened or non-text key gives the
// same ACL text as a foreign origin, so the page cannot tell which check failed. The wrong key
// differs in its last character alone. A repeated member makes the whole message invalid even with
// the right key, so there is no question of which "args" counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedMessages,
    testing::Values(RefusedCase{"no key: a frame that was never given one", R"({"cmd":"exit_app","args":{}})",
                                true, "Command exit_app not allowed by ACL"},
                    RefusedCase{
                        "wrong key",
                        R"({"cmd":"exit_app","args":{},"invokeKey":"0123456789abcdef0123456789abcdee"})",
                        true, "Command exit_app not allowed by ACL"},
                    RefusedCase{"key prefix", R"({"cmd":"exit_app","invokeKey":"0123456789abcdef"})", true,
                                "Command exit_app not allowed by ACL"},
                    RefusedCase{"key of another type", R"({"cmd":"plugin:sql|execute","invokeKey":1})", true,
                                "Command plugin:sql|execute not allowed by ACL"},
                    RefusedCase{"right key, page on another origin",
                                R"({"cmd":"exit_app","invokeKey":"0123456789abcdef0123456789abcdef"})", false,
                                "Command exit_app not allowed by ACL"},
                    RefusedCase{"no name", R"({"args":{}})", true, "Invalid command message"},
                    RefusedCase{"name not text", R"({"cmd":7})", true, "Invalid command message"},
                    RefusedCase{"not an object", R"("exit_app")", true, "Invalid command message"},
                    RefusedCase{"not JSON", "", true, "Invalid command message"},
                    RefusedCase{"repeated key",
                                R"({"cmd":"exit_app","invokeKey":"0123456789abcdef0123456789abcdef",)"
                                R"("args":{},"args":{"x":1}})",
                                true, "Invalid command message"}),
    case_name<RefusedCase>);

}  // namespace
}  // namespace talvero::framework::gtk
