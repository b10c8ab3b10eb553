/*
 * Each line is escaped and given its newline before the one mutex shared by both streams is taken,
 * so the lock covers just the write and the flush.
 */
#include "common/log.hpp"

#include <cstdio>
#include <mutex>

namespace talvero {
namespace {

std::mutex output_mutex;

void write_line(std::FILE* stream, std::string_view text) {
    std::string line = escape_control(text);
    line += '\n';
    std::lock_guard lock(output_mutex);
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

}  // namespace

void log_line(std::string_view text) { write_line(stderr, text); }

void stdout_line(std::string_view text) { write_line(stdout, text); }

std::string escape_control(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        // Where char is signed, UTF-8 bytes above 0x7f are negative and would be escaped without
        // this cast. It also keeps both kHex indexes within 0 to 15: 0x1b gives 1 and b.
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            escaped += c;
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\t') {
            escaped += "\\t";
        } else {
            escaped += "\\x";
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xf];
        }
    }
    return escaped;
}

}  // namespace talvero
