/*
 * Parsing peels a version from its end: build metadata first, then the pre-release, then the three
 * core numbers. Comparison relies on the parser's checks and does not validate identifiers again.
 * Both use the same number reader: the parser to refuse malformed numbers, the comparison to
 * decide whether an identifier ranks by value.
 */
#include "config/semantic_version.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <tuple>

namespace talvero::config {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Reads "0" and "10" but gives nothing for "", "01" or "+1", nor for a value beyond 64 bits, which
// from_chars reports as out of range.
std::optional<std::uint64_t> numeric(std::string_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), is_digit)) return std::nullopt;
    if (text.size() > 1 && text.front() == '0') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Dot-separated identifiers, none empty; those of a pre-release that are all digits take no leading zero.
bool valid_identifiers(std::string_view text, bool numeric_without_leading_zero) {
    while (true) {
        const auto dot = text.find('.');
        const auto part = text.substr(0, dot);
        if (part.empty() || !std::all_of(part.begin(), part.end(), is_identifier_char)) return false;
        // With the flag set "rc.01" fails while "rc.0a" passes, since the latter is not all
        // digits. Build metadata clears the flag, so "001" is accepted there.
        if (numeric_without_leading_zero && std::all_of(part.begin(), part.end(), is_digit) &&
            !numeric(part)) {
            return false;
        }
        if (dot == std::string_view::npos) return true;
        text.remove_prefix(dot + 1);
    }
}

// "2" comes before "11" by value, and "11" before "alpha" as a number. Two texts compare by
// character code, so "Beta" comes before "alpha".
std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
    const auto a_number = numeric(a);
    const auto b_number = numeric(b);
    if (a_number && b_number) return *a_number <=> *b_number;
    if (a_number || b_number) return a_number ? std::strong_ordering::less : std::strong_ordering::greater;
    return a.compare(b) <=> 0;
}

std::strong_ordering compare_pre_release(std::string_view a, std::string_view b) {
    // An empty text means a release. With `a` empty and `b` "rc.1" this is true <=> false,
    // greater, so the release ranks higher.
    if (a.empty() || b.empty()) return a.empty() <=> b.empty();
    while (true) {
        const auto a_dot = a.find('.');
        const auto b_dot = b.find('.');
        if (const auto order = compare_identifier(a.substr(0, a_dot), b.substr(0, b_dot)); order != 0) {
            return order;
        }
        if (a_dot == std::string_view::npos || b_dot == std::string_view::npos) {
            // All shared identifiers were equal, so the side with more left is greater: "alpha"
            // against "alpha.1" gives false <=> true, less.
            return (a_dot != std::string_view::npos) <=> (b_dot != std::string_view::npos);
        }
        a.remove_prefix(a_dot + 1);
        b.remove_prefix(b_dot + 1);
    }
}

}  // namespace

std::strong_ordering compare_precedence(const SemanticVersion& a, const SemanticVersion& b) {
    if (const auto order = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch);
        order != 0) {
        return order;
    }
    return compare_pre_release(a.pre_release, b.pre_release);
}

Result<SemanticVersion> parse_semantic_version(std::string_view text) {
    const auto invalid = [text] { return error("invalid semantic version `" + std::string(text) + "`"); };
    SemanticVersion version;
    std::string_view core = text;
    // Cut before looking for a hyphen, because metadata may contain one: "1.0.0+a-b" has no
    // pre-release.
    if (const auto plus = core.find('+'); plus != std::string_view::npos) {
        version.build_metadata = core.substr(plus + 1);
        if (!valid_identifiers(version.build_metadata, false)) return invalid();
        core = core.substr(0, plus);
    }
    if (const auto hyphen = core.find('-'); hyphen != std::string_view::npos) {
        version.pre_release = core.substr(hyphen + 1);
        if (!valid_identifiers(version.pre_release, true)) return invalid();
        core = core.substr(0, hyphen);
    }
    std::uint64_t* const numbers[] = {&version.major, &version.minor, &version.patch};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto dot = core.find('.');
        if ((i < 2) == (dot == std::string_view::npos)) return invalid();
        const auto value = numeric(core.substr(0, dot));
        if (!value) return invalid();
        *numbers[i] = *value;
        core = i < 2 ? core.substr(dot + 1) : std::string_view{};
    }
    return version;
}

}  // namespace talvero::config
