#include "common/utf8.hpp"

namespace talvero {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

void Utf8Decoder::accept(unsigned char byte, std::string& text) {
    if (missing_ > 0) {
        if (byte >= lower_ && byte <= upper_) {
            pending_ += static_cast<char>(byte);
            lower_ = 0x80;
            upper_ = 0xBF;
            if (--missing_ == 0) {
                text += pending_;
                pending_.clear();
            }
            return;
        }
        // The sequence broke off: replace what was read of it and look at this byte afresh.
        text += kReplacement;
        drop_pending();
    }
    if (byte < 0x80) {
        text += static_cast<char>(byte);
        return;
    }
    // The second byte's range rules out overlong forms (E0, F0), surrogates (ED) and values past U+10FFFF
    // (F4).
    if (byte >= 0xC2 && byte <= 0xDF) {
        missing_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        missing_ = 2;
        if (byte == 0xE0) lower_ = 0xA0;
        if (byte == 0xED) upper_ = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        missing_ = 3;
        if (byte == 0xF0) lower_ = 0x90;
        if (byte == 0xF4) upper_ = 0x8F;
    } else {
        text += kReplacement;
        return;
    }
    pending_ += static_cast<char>(byte);
}

void Utf8Decoder::drop_pending() {
    pending_.clear();
    missing_ = 0;
    lower_ = 0x80;
    upper_ = 0xBF;
}

std::string Utf8Decoder::decode(std::string_view bytes) {
    std::string text;
    text.reserve(pending_.size() + bytes.size());
    for (char byte : bytes) accept(static_cast<unsigned char>(byte), text);
    return text;
}

std::string Utf8Decoder::finish() {
    if (missing_ == 0) return {};
    drop_pending();
    return std::string(kReplacement);
}

std::string to_valid_utf8(std::string_view bytes) {
    Utf8Decoder decoder;
    std::string text = decoder.decode(bytes);
    return text + decoder.finish();
}

}  // namespace talvero
