#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace talvero {

// Where a value sits inside a JSON document, for error texts: `user_audio.url`, `errors[2].match`.
class JsonPath {
public:
    void push(std::string_view key) { segments_.emplace_back(std::string(key)); }
    void push(std::size_t index) { segments_.emplace_back(index); }
    void pop() { segments_.pop_back(); }

    // " at `a.b[2]`", or nothing at the top of the document.
    std::string suffix() const;

private:
    std::vector<std::variant<std::string, std::size_t>> segments_;
};

}  // namespace talvero
