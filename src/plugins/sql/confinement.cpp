#include "plugins/sql/confinement.hpp"

#include <sqlite3.h>

#include <string_view>
#include <utility>

namespace talvero::plugins::sql {

namespace {

constexpr std::string_view kOnlyThisDatabase = "The SQL bridge reaches only the app's database: ";

}  // namespace

void Confinement::install(db::Connection& connection) {
    sqlite3_db_config(connection.handle(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_set_authorizer(connection.handle(), &Confinement::authorize, this);
}

std::optional<std::string> Confinement::take_refusal() { return std::exchange(refusal_, std::nullopt); }

// For ATTACH `first` is the file name, but only when it is written as a plain literal: a bound name, an
// expression or a blob gives none, so only the empty literal a plain VACUUM attaches its temporary database
// under passes. For a function call `second` is the function's name.
int Confinement::authorize(void* self, int action, const char* first, const char* second, const char*,
                           const char*) {
    auto* confinement = static_cast<Confinement*>(self);
    if (action == SQLITE_ATTACH && (first == nullptr || *first != '\0')) {
        confinement->refusal_ = std::string(kOnlyThisDatabase) + "ATTACH and VACUUM INTO are not allowed";
        return SQLITE_DENY;
    }
    if (action == SQLITE_DETACH) {
        confinement->refusal_ = std::string(kOnlyThisDatabase) + "DETACH is not allowed";
        return SQLITE_DENY;
    }
    if (action == SQLITE_FUNCTION && second != nullptr && sqlite3_stricmp(second, "load_extension") == 0) {
        confinement->refusal_ = std::string(kOnlyThisDatabase) + "load_extension is not allowed";
        return SQLITE_DENY;
    }
    return SQLITE_OK;
}

}  // namespace talvero::plugins::sql
