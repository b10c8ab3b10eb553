// Every command's arguments decoded from one page payload, as the router decodes them. A value that decodes
// must write back to JSON that decodes to the same value.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/json_write.hpp"
#include "lib/argument_decoding.hpp"
#include "lib/argument_kind.hpp"
#include "lib/command_table.hpp"

namespace {

using namespace talvero;
using lib::ArgumentKind;

// Decodes the argument under `key`, writes it to JSON and decodes that again. The written forms
// are compared, not the values, so T needs no equality operator. If `count` decodes to 5, the
// rebuilt payload is {"count": 5} and must write as 5 once more.
template <class T>
void decode_and_rewrite(const framework::CommandCall& call, std::string_view key) {
    const Result<T> decoded = lib::decode_argument<T>(call, key);
    if (!decoded) {
        // A refusal is a normal result and ends the check, but it has to come with an error text.
        if (decoded.error().empty()) std::abort();
        return;
    }
    const Json written = write_value(*decoded);
    // The second call holds this one member only, so the reread cannot lean on the rest of the
    // page's payload. Its reply handler does nothing because only the decoding is under test.
    framework::CommandCall again{call.name, Json{{std::string(key), written}}, call.window, true,
                                 framework::Reply(call.name, [](framework::ReplyOutcome) {})};
    const Result<T> reread = lib::decode_argument<T>(again, key);
    if (!reread || write_value(*reread) != written) {
        std::fprintf(stderr, "%s `%s` does not read back: %s\n", call.name.c_str(), std::string(key).c_str(),
                     written.dump().c_str());
        std::abort();
    }
}

// Whether an argument is optional is a runtime flag in the table but part of the type for
// decode_argument, so both forms are instantiated for each T.
template <class T>
void decode_entry(const framework::CommandCall& call, const lib::ArgumentEntry& entry) {
    if (entry.optional) {
        decode_and_rewrite<std::optional<T>>(call, entry.key);
    } else {
        decode_and_rewrite<T>(call, entry.key);
    }
}

// Turns the table's runtime kind into a C++ type. There is no default case: a new ArgumentKind
// needs its own case here, or its arguments pass through undecoded.
void decode(const framework::CommandCall& call, const lib::ArgumentEntry& entry) {
    switch (entry.kind) {
        case ArgumentKind::Text:
            return decode_entry<std::string>(call, entry);
        case ArgumentKind::Boolean:
            return decode_entry<bool>(call, entry);
        case ArgumentKind::I32:
            return decode_entry<std::int32_t>(call, entry);
        case ArgumentKind::U32:
            return decode_entry<std::uint32_t>(call, entry);
        case ArgumentKind::UnsignedIndex:
            return decode_entry<std::uint64_t>(call, entry);
        case ArgumentKind::TextArray:
            return decode_entry<std::vector<std::string>>(call, entry);
        case ArgumentKind::AnyJson:
            return decode_entry<Json>(call, entry);
        case ArgumentKind::VadConfig:
            return decode_entry<speaker::VadConfig>(call, entry);
        case ArgumentKind::ShortcutsConfig:
            return decode_entry<shortcuts::ShortcutsConfig>(call, entry);
        case ArgumentKind::SelectionCoords:
            return decode_entry<capture::SelectionCoords>(call, entry);
        case ArgumentKind::StorageItems:
            return decode_entry<std::vector<api::StorageItem>>(call, entry);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The page channel's own reading of a message: a plain parse that never throws.
    Json payload = Json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (payload.is_discarded()) return 0;
    for (const lib::CommandEntry& entry : lib::kCommandTable) {
        // Each command gets the same payload, so one input reaches the whole table. An argument
        // that is refused does not stop the ones after it.
        const framework::CommandCall call{
            std::string(entry.name), payload, "main", true,
            framework::Reply(std::string(entry.name), [](framework::ReplyOutcome) {})};
        for (const lib::ArgumentEntry& argument : entry.arguments()) decode(call, argument);
    }
    return 0;
}
