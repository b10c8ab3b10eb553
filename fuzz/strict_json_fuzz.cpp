// The strict JSON reader on any text, then the records read from what it accepts. Accepted text must write
// back to text that parses to the same value, and a record that reads must write back to JSON that reads to
// the same record.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "api/records.hpp"
#include "capture/selection_coords.hpp"
#include "common/json_read.hpp"
#include "common/json_write.hpp"
#include "common/strict_json.hpp"
#include "shortcuts/shortcuts_config.hpp"
#include "speaker/vad_config.hpp"

namespace {

using namespace talvero;

[[noreturn]] void fail(const char* what, const Json& json) {
    std::fprintf(stderr, "%s: %s\n", what, to_json_text(json).c_str());
    std::abort();
}

template <Record R>
void read_and_rewrite(const Json& json) {
    const Result<R> record = read_record<R>(json);
    if (!record) {
        if (record.error().empty()) fail("a refused record without an error text", json);
        return;
    }
    const Json written = write_record(*record);
    const Result<R> reread = read_record<R>(written);
    if (!reread || write_record(*reread) != written) fail("a record that does not read back", written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Result<Json> json = parse_strict(text);
    if (!json) {
        if (json.error().empty()) std::abort();
        return 0;
    }
    const std::string written = to_json_text(*json);
    const Result<Json> reread = parse_strict(written);
    if (!reread || *reread != *json) fail("text that does not parse back", *json);

    read_and_rewrite<api::ApiResponseConfig>(*json);
    read_and_rewrite<api::ModelsResponse>(*json);
    read_and_rewrite<api::TalveroPromptsResponse>(*json);
    read_and_rewrite<api::SystemPromptResponse>(*json);
    read_and_rewrite<api::AudioResponse>(*json);
    read_and_rewrite<api::SecureStorage>(*json);
    read_and_rewrite<speaker::VadConfig>(*json);
    read_and_rewrite<shortcuts::ShortcutsConfig>(*json);
    read_and_rewrite<capture::SelectionCoords>(*json);
    read_and_rewrite<api::StorageItem>(*json);
    return 0;
}
