#include "common/strict_json.hpp"

#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include "common/json_path.hpp"

namespace talvero {
namespace {

// nlohmann's own DOM builder overwrites repeated keys; this one refuses them and otherwise builds the same
// tree.
class StrictDomBuilder {
public:
    explicit StrictDomBuilder(Json& root) : root_(root) {}

    const std::string& error() const { return error_; }

    bool null() { return add(nullptr) != nullptr; }
    bool boolean(bool value) { return add(value) != nullptr; }
    bool number_integer(Json::number_integer_t value) { return add(value) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) { return add(value) != nullptr; }
    bool number_float(Json::number_float_t value, const std::string&) { return add(value) != nullptr; }
    bool string(std::string& value) { return add(std::move(value)) != nullptr; }
    bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))) != nullptr; }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }

    bool key(std::string& key) {
        if (open_.back()->contains(key)) {
            error_ = "duplicate field `" + key + "`" + path_.suffix();
            return false;
        }
        key_ = std::move(key);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const Json::exception& failure) {
        // Drop the library's "[json.exception.parse_error.101] " tag; the rest names line, column and cause.
        std::string_view text = failure.what();
        if (auto tag_end = text.find("] "); text.starts_with('[') && tag_end != std::string_view::npos) {
            text.remove_prefix(tag_end + 2);
        }
        error_ = std::string(text);
        return false;
    }

private:
    template <class Value>
    Json* add(Value&& value) {
        if (open_.empty()) {
            root_ = Json(std::forward<Value>(value));
            return &root_;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(Json(std::forward<Value>(value)));
            return &parent.back();
        }
        Json& slot = parent[key_];
        slot = Json(std::forward<Value>(value));
        return &slot;
    }

    // Pointers into the open containers stay valid: nothing is added to a parent while a child is open.
    bool open(Json container) {
        if (!open_.empty()) {
            const Json& parent = *open_.back();
            if (parent.is_array()) {
                path_.push(parent.size());
            } else {
                path_.push(key_);
            }
        }
        open_.push_back(add(std::move(container)));
        return true;
    }

    bool close() {
        open_.pop_back();
        if (!open_.empty()) path_.pop();
        return true;
    }

    Json& root_;
    std::vector<Json*> open_;
    JsonPath path_;
    std::string key_;
    std::string error_;
};

constexpr std::string_view kReplacementEscape = "\\ufffd";

// The UTF-16 code unit of a "\uXXXX" escape starting at `at`, or none.
std::optional<unsigned> escaped_unit(std::string_view text, std::size_t at) {
    if (text.size() < at + 6 || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
    const char* digits = text.data() + at + 2;
    unsigned unit = 0;
    auto [end, fault] = std::from_chars(digits, digits + 4, unit, 16);
    if (fault != std::errc() || end != digits + 4) return std::nullopt;
    return unit;
}

bool is_high_surrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// nlohmann-json refuses a lone surrogate escape; the text is rewritten only when it holds one.
std::optional<std::string> replace_lone_surrogate_escapes(std::string_view text) {
    std::optional<std::string> repaired;
    std::size_t copied = 0;  // text before this offset is in `repaired` already
    bool in_string = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        if (!in_string) {
            in_string = c == '"';
            continue;
        }
        if (c == '"') {
            in_string = false;
            continue;
        }
        if (c != '\\') continue;
        auto unit = escaped_unit(text, at);
        if (!unit || (!is_high_surrogate(*unit) && !is_low_surrogate(*unit))) {
            ++at;  // the escaped character, whatever it is, cannot end the string
            continue;
        }
        auto next = escaped_unit(text, at + 6);
        if (is_high_surrogate(*unit) && next && is_low_surrogate(*next)) {
            at += 11;  // a whole pair
            continue;
        }
        if (!repaired) repaired.emplace();
        repaired->append(text.substr(copied, at - copied)).append(kReplacementEscape);
        copied = at + 6;
        at += 5;
    }
    if (repaired) repaired->append(text.substr(copied));
    return repaired;
}

}  // namespace

Result<Json> parse_strict(std::string_view text) {
    std::optional<std::string> repaired = replace_lone_surrogate_escapes(text);
    if (repaired) text = *repaired;
    Json root;
    StrictDomBuilder builder(root);
    if (!Json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, /*strict=*/true)) {
        return error(builder.error());
    }
    return root;
}

std::string to_json_text(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace talvero
