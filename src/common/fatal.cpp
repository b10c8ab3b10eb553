/*
 * Logs, then flushes standard output, since std::_Exit may leave buffers unwritten.
 */
#include "common/fatal.hpp"

#include <cstdio>
#include <cstdlib>

#include "common/log.hpp"

namespace talvero {

void fatal(std::string_view message) {
    log_line(message);
    std::fflush(stdout);
    std::_Exit(101);
}

}  // namespace talvero
