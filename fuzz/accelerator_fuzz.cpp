// Any text as a shortcut. A text that reads is one main key with its modifiers, whatever white space and
// letter case surround its tokens.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shortcuts/accelerator.hpp"

using talvero::shortcuts::Accelerator;
using talvero::shortcuts::parse_accelerator;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const talvero::Result<Accelerator> parsed = parse_accelerator(text);
    if (!parsed) {
        if (parsed.error().empty()) std::abort();
        return 0;
    }
    if (parsed->code.empty()) {
        std::fprintf(stderr, "no main key: %s\n", text.c_str());
        std::abort();
    }
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const talvero::Result<Accelerator> shouted = parse_accelerator(" " + upper + " ");
    if (!shouted || *shouted != *parsed) {
        std::fprintf(stderr, "case or outer space changed the reading: %s\n", text.c_str());
        std::abort();
    }
    return 0;
}
