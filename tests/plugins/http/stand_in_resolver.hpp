#pragma once

#include <string>
#include <vector>

namespace talvero::testing {

// The C library's name lookup as this test binary sees it, and so as libcurl's resolver sees it too (it calls
// the same getaddrinfo): a name given here answers from its list, each lookup taking the next answer and the
// last one repeating; every other name goes to the system's resolver. Answers last as long as the object.
class StandInResolver {
public:
    StandInResolver() = default;
    ~StandInResolver();
    StandInResolver(const StandInResolver&) = delete;
    StandInResolver& operator=(const StandInResolver&) = delete;

    // `names` take their turns together, as a name and its xn-- form do at a real resolver; each answer is
    // one address, and with none the names do not resolve.
    void answer(const std::vector<std::string>& names, std::vector<std::string> answers);

private:
    std::vector<std::string> names_;
};

}  // namespace talvero::testing
