#pragma once

#include <string>
#include <string_view>

namespace talvero {

// Turns a byte stream that arrives in pieces (an HTTP body, a pipe) into valid UTF-8 text. A character split
// across two pieces is held back until its last byte arrives; each ill-formed sequence (a stray byte, an
// overlong form, a surrogate, a code point beyond U+10FFFF, a truncated sequence) becomes one U+FFFD, with
// the same boundaries as the WHATWG decoder, so the output does not depend on where the pieces were cut.
class Utf8Decoder {
public:
    // The text of every character completed by these bytes.
    std::string decode(std::string_view bytes);
    // Ends the stream: a sequence still incomplete becomes U+FFFD.
    std::string finish();

private:
    void accept(unsigned char byte, std::string& text);
    void drop_pending();

    std::string pending_;  // the leading bytes of a character not yet complete
    int missing_ = 0;      // continuation bytes still to come
    unsigned char lower_ = 0x80;
    unsigned char upper_ = 0xBF;
};

// One-shot form: every ill-formed sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace talvero
