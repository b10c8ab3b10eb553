// Any URL a page may load on the application's own origin. Every request is answered, from the web build's
// own files only, and a path that names a file serves that file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "common/utf8.hpp"
#include "framework/assets/asset_path.hpp"
#include "framework/assets/asset_response.hpp"

namespace {

using namespace talvero::framework;

// Given to both asset functions as the application's own origin; the loop below tries each input
// with and without it.
constexpr std::string_view kOrigin = "talvero://localhost";

// In-memory build with fixed files. Keys are whole paths with a leading slash, and every body is
// non-empty, so an empty response body can be taken as a request left unanswered.
class WebBuild : public AssetProvider {
public:
    // Matches the key byte for byte, with no fallback of its own, and returns a copy of the bytes.
    std::optional<Asset> lookup(std::string_view path) const override {
        const auto found = files_.find(std::string(path));
        if (found == files_.end()) return std::nullopt;
        return Asset{"application/octet-stream", {found->second.begin(), found->second.end()}};
    }

private:
    std::map<std::string, std::string> files_ = {
        {"/index.html", "<!doctype html>"},
        {"/assets/app.js", "export {}"},
        {"/docs/index.html", "<p>docs</p>"},
        {"/über.txt", "umlaut"},
    };
};

[[noreturn]] void fail(const char* what, std::string_view url) {
    std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(url.size()), url.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const WebBuild build;
    const std::string_view tail(reinterpret_cast<const char*>(data), size);
    for (const std::string& url : {std::string(tail), std::string(kOrigin) + std::string(tail)}) {
        const std::string path = requested_asset_path(url, kOrigin);
        if (talvero::to_valid_utf8(path) != path) fail("a path that is not valid UTF-8", url);
        const auto candidates = asset_key_candidates(path);
        if (candidates.back() != "/index.html") fail("no entry page to fall back to", url);

        const AssetResponse response = serve_asset(build, url, kOrigin);
        // The entry page exists in this build, so even a URL that matches nothing else must get
        // status 200 and a body.
        if (response.status != 200 || response.body.empty()) fail("a request left unanswered", url);
        // When the first candidate is a build file it must win over the later ones: if it is
        // `/docs/index.html`, the body has to be `<p>docs</p>`, not the entry page.
        if (const auto exact = build.lookup(candidates.front())) {
            if (response.body != exact->bytes) fail("a file path served something else", url);
        }
    }
    return 0;
}
