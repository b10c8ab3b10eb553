// A chat reply's event stream cut into network reads at arbitrary places. Up to the first "data: [DONE]"
// line (which drops the rest of its own read only), the pieces and the usage must not depend on the cuts.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "api/chat_event_stream.hpp"

namespace {

struct Read {
    std::vector<std::string> pieces;
    std::optional<nlohmann::json> usage;
};

Read read_in_reads(const std::string& body, const std::vector<std::size_t>& cuts) {
    talvero::api::ChatEventStream stream;
    Read read;
    const auto keep = [&](const std::string& piece) { read.pieces.push_back(piece); };
    std::size_t at = 0;
    for (const std::size_t cut : cuts) {
        stream.feed(std::string_view(body).substr(at, cut - at), keep);
        at = cut;
    }
    stream.feed(std::string_view(body).substr(at), keep);
    read.usage = stream.usage();
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<std::size_t> cuts(input.ConsumeIntegralInRange<std::size_t>(0, 16));
    for (std::size_t& cut : cuts) cut = input.ConsumeIntegral<std::uint16_t>();
    const std::string body = input.ConsumeRemainingBytesAsString();
    for (std::size_t& cut : cuts) cut = body.empty() ? 0 : cut % (body.size() + 1);
    std::sort(cuts.begin(), cuts.end());

    const Read whole = read_in_reads(body, {});
    const Read cut = read_in_reads(body, cuts);
    const bool same_start = cut.pieces.size() >= whole.pieces.size() &&
                            std::equal(whole.pieces.begin(), whole.pieces.end(), cut.pieces.begin());
    if (!same_start || (whole.usage && cut.usage != whole.usage)) {
        std::fprintf(stderr, "the cuts changed what was read (%zu pieces whole, %zu cut)\n",
                     whole.pieces.size(), cut.pieces.size());
        std::abort();
    }
    for (const std::string& piece : cut.pieces) {
        // Pieces go to the page as JSON strings: they must be valid UTF-8 whatever the cuts.
        (void)nlohmann::json(piece).dump();
    }
    return 0;
}
