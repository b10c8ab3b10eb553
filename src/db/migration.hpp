#pragma once

#include <cstdint>
#include <string_view>

namespace talvero::db {

// The schema only moves forward: a change to a released script is a new version at the end of the list.
enum class MigrationKind { up };

struct Migration {
    std::int64_t version;
    std::string_view description;
    std::string_view sql;  // a whole script; it may hold several statements and trigger bodies
    MigrationKind kind;
};

}  // namespace talvero::db
