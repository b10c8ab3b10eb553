/*
 * Fills 16 bytes from getrandom and spells each as two hex digits, high half first, so 0x0a gives
 * "0a".
 */
#include "common/random_token.hpp"

#include <sys/random.h>

#include <cerrno>

#include "common/fatal.hpp"

namespace talvero {

std::string random_token() {
    unsigned char bytes[16];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        // A signal can interrupt the call before it delivers anything, so the loop retries and
        // asks just for what remains.
        const auto got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0 && errno != EINTR) fatal("The system's random source failed");
        if (got > 0) filled += static_cast<std::size_t>(got);
    }
    std::string token;
    for (const auto byte : bytes) {
        constexpr char digits[] = "0123456789abcdef";
        token += digits[byte >> 4];
        token += digits[byte & 15];
    }
    return token;
}

}  // namespace talvero
