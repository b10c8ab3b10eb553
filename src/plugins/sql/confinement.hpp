#pragma once

#include <optional>
#include <string>

#include "db/connection.hpp"

namespace talvero::plugins::sql {

// Keeps the pages' statements on the connection's own database file: ATTACH (and with it VACUUM INTO) of
// anything but an empty name, DETACH and load_extension are refused when the statement is prepared, so a
// script cannot create or read SQLite files elsewhere or load code. Installed once the schema's migrations
// have run; those are the program's own statements. A temporary database (a plain VACUUM attaches one) stays
// allowed.
class Confinement {
public:
    Confinement() = default;
    Confinement(const Confinement&) = delete;
    Confinement& operator=(const Confinement&) = delete;

    // The connection must not outlive this object.
    void install(db::Connection& connection);
    // Why the last statement was refused, cleared by the asking; none when nothing was refused.
    std::optional<std::string> take_refusal();

private:
    static int authorize(void* self, int action, const char* first, const char* second, const char* database,
                         const char* trigger);

    std::optional<std::string> refusal_;
};

}  // namespace talvero::plugins::sql
