#pragma once

#include <string>
#include <string_view>

namespace talvero {

// A diagnostic line on the error stream. Lines from different threads never interleave, and control
// characters inside the text are escaped, so a text from outside cannot start a line of its own.
void log_line(std::string_view text);

// The same for the standard output, which carries only the few lines meant for it.
void stdout_line(std::string_view text);

// "\n", "\r" and "\t" as those two-character forms, every other byte below 0x20 and 0x7f as "\xNN";
// everything else, UTF-8 included, unchanged.
std::string escape_control(std::string_view text);

}  // namespace talvero
