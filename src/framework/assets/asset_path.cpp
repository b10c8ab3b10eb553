#include "framework/assets/asset_path.hpp"

#include <cstdint>
#include <optional>

namespace talvero::framework {
namespace {

std::optional<unsigned> hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// A "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const auto high = hex_digit(text[i + 1]);
            const auto low = hex_digit(text[i + 2]);
            if (high && low) {
                bytes.push_back(static_cast<char>(*high << 4 | *low));
                i += 2;
                continue;
            }
        }
        bytes.push_back(text[i]);
    }
    return bytes;
}

// Length of the well-formed UTF-8 sequence at the start of `bytes`, or of its longest valid prefix (at least
// 1) when it is malformed, which is then replaced by one U+FFFD.
struct Utf8Scan {
    std::size_t length;
    bool valid;
};

Utf8Scan scan_utf8(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) return {1, true};
    std::size_t length = 0;
    std::uint8_t second_min = 0x80, second_max = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) second_min = 0xA0;
        if (lead == 0xED) second_max = 0x9F;  // no UTF-16 surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) second_min = 0x90;
        if (lead == 0xF4) second_max = 0x8F;
    } else {
        return {1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const bool in_range = i < bytes.size() && byte(i) >= (i == 1 ? second_min : 0x80) &&
                              byte(i) <= (i == 1 ? second_max : 0xBF);
        if (!in_range) return {i, false};
    }
    return {length, true};
}

std::string utf8_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto [length, valid] = scan_utf8(bytes);
        text.append(valid ? bytes.substr(0, length) : std::string_view{"\xEF\xBF\xBD"});
        bytes.remove_prefix(length);
    }
    return text;
}

}  // namespace

std::string requested_asset_path(std::string_view url, std::string_view origin) {
    url = url.substr(0, url.find_first_of("?#"));
    std::string_view path;
    if (url.starts_with(origin) && (url.size() == origin.size() || url[origin.size()] == '/')) {
        path = url.substr(origin.size());
    }
    if (path.ends_with('/')) path.remove_suffix(1);
    const auto decoded = utf8_lossy(percent_decode(path));
    if (decoded.empty()) return "index.html";
    return decoded.substr(1);
}

std::array<std::string, 4> asset_key_candidates(std::string_view path) {
    const std::string key = "/" + std::string(path);
    return {key, key + ".html", key + "/index.html", "/index.html"};
}

}  // namespace talvero::framework
