#include "plugins/http/credential_header.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "plugins/http/ascii_case.hpp"

namespace talvero::plugins::http {

bool carries_credential(std::string_view header_name) {
    // Parts of a name rather than whole names: providers spell their key headers many ways, and a header
    // dropped on a hop to another origin costs less than a key sent there.
    static constexpr std::array<std::string_view, 5> kCredentialWords = {"auth", "cookie", "key", "token",
                                                                         "secret"};
    const std::string name = lower_ascii(header_name);
    return std::any_of(kCredentialWords.begin(), kCredentialWords.end(),
                       [&](std::string_view word) { return name.find(word) != std::string::npos; });
}

}  // namespace talvero::plugins::http
