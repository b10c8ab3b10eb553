/*
 * Reduces what a page passed as a file name to a plain path. Text without a scheme goes through
 * untouched, percent signs included; a file URL loses its scheme, query, fragment and host, and
 * only then is decoded. The result may still be relative or hold "..", so the caller has to
 * resolve it.
 */
#include "plugins/fs/file_path_arg.hpp"

#include <cctype>
#include <optional>

namespace talvero::plugins::fs {

namespace {

// The scheme of a URL ("file", "https"), or none when the text does not begin with one.
std::optional<std::string> scheme_of(std::string_view text) {
    auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) {
        return std::nullopt;
    }
    std::string scheme;
    for (char c : text.substr(0, colon)) {
        auto byte = static_cast<unsigned char>(c);
        // A slash before the colon ends up here, so notes/a:b is a path and not a URL.
        if (!std::isalnum(byte) && c != '+' && c != '-' && c != '.') return std::nullopt;
        scheme += static_cast<char>(std::tolower(byte));
    }
    return scheme;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%XX" becomes its byte; a "%" not followed by two hex digits stays as it is.
std::string percent_decoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The digits of %20 give 2 * 16 + 0 = 32, a space. A cut-off "%2" at the end fails the
        // length test and is copied.
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
            hex_value(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

}  // namespace

Result<std::string> file_path_arg(std::string_view text) {
    auto scheme = scheme_of(text);
    if (!scheme) return std::string(text);
    if (*scheme != "file") return error("Must be a file URL.");
    std::string_view rest = text.substr(text.find(':') + 1);
    // Cut before decoding, so that an encoded %23 or %3F stays part of the file name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        auto slash = rest.find('/');
        std::string_view host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost") return error("Must be a file URL.");
        // A URL that ends after its host names the root.
        rest = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
    }
    return percent_decoded(rest);
}

}  // namespace talvero::plugins::fs
