#include "common/strict_json.hpp"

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

}  // namespace

Result<Json> parse_strict(std::string_view text) {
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
