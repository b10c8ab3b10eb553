/*
 * Maps registered URLs to databases and carries each request to the thread of the one it names.
 * The public methods wrap their arguments in a work function; run posts it, and run_open adds the
 * check for an open connection and the wording of refusals. Connections are opened, used and
 * closed in these posted jobs, so they need no lock. The map is filled in create and not changed
 * afterwards, which lets callers look URLs up without one.
 */
#include "plugins/sql/sql_bridge.hpp"

#include <exception>

#include "db/open_database.hpp"

namespace talvero::plugins::sql {

namespace {

constexpr std::string_view kScheme = "sqlite:";

Result<std::string> file_name_of(std::string_view url) {
    std::string_view name = url.substr(url.starts_with(kScheme) ? kScheme.size() : 0);
    // "sqlite:app.db" gives "app.db", while "sqlite:../app.db" fails on its slash and so cannot
    // leave the directory. The explicit length 2 keeps the NUL in the set of refused characters.
    if (!url.starts_with(kScheme) || name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        return error("Database URL must be \"sqlite:\" and a file name: " + std::string(url));
    }
    return std::string(name);
}

}  // namespace

Result<std::unique_ptr<SqlBridge>> SqlBridge::create(std::filesystem::path directory,
                                                     std::vector<DatabaseRegistration> databases) {
    // The constructor is private, so make_unique cannot call it.
    std::unique_ptr<SqlBridge> bridge(new SqlBridge());
    for (DatabaseRegistration& registration : databases) {
        auto name = file_name_of(registration.url);
        if (!name) {
            return error(name.error());
        }
        auto database = std::make_unique<Database>();
        database->file = directory / *name;
        database->migrations = std::move(registration.migrations);
        // When a URL is registered twice, the later entry replaces the earlier one, migrations
        // included.
        bridge->databases_.insert_or_assign(std::move(registration.url), std::move(database));
    }
    return bridge;
}

std::filesystem::path SqlBridge::file(std::string_view url) const {
    auto found = databases_.find(url);
    return found == databases_.end() ? std::filesystem::path() : found->second->file;
}

void SqlBridge::run(const std::string& url, Answer answer, Work work) {
    auto found = databases_.find(url);
    if (found == databases_.end()) {
        // This answer comes on the caller's thread, before run returns.
        answer(error("Database URL not allowed: " + url));
        return;
    }
    Database& database = *found->second;
    // The job may keep a reference to the database: the entry stays in the map as long as the
    // bridge lives, and the worker, its last member, is destroyed first and finishes its jobs
    // while the connection still exists.
    database.worker.post([&database, answer = std::move(answer), work = std::move(work)] {
        answer([&]() -> Result<Json> {
            try {
                return work(database);
            } catch (const std::exception& failure) {
                // Out of memory while building a huge answer, for one: the caller still gets its answer.
                return error(failure.what());
            }
        }());
    });
}

void SqlBridge::run_open(const std::string& url, Answer answer,
                         std::function<Result<Json>(db::Connection&)> work) {
    run(url, std::move(answer), [url, work = std::move(work)](Database& database) -> Result<Json> {
        // Checked when the job runs, not when it is posted, so a query sent right after load finds
        // the connection that load has opened by then.
        if (!database.connection) {
            return error("Database " + url + " is not loaded");
        }
        (void)database.confinement.take_refusal();
        // Any earlier refusal has just been dropped, so one found after the work belongs to this
        // request.
        auto result = work(*database.connection);
        // SQLite says only "not authorized"; the refusal says what and why.
        if (auto refusal = database.confinement.take_refusal(); refusal && !result) return error(*refusal);
        return result;
    });
}

void SqlBridge::load(const std::string& url, Answer answer) {
    run(url, std::move(answer), [url](Database& database) -> Result<Json> {
        if (!database.connection) {
            auto opened = db::open_database(database.file, database.migrations);
            if (!opened) {
                return error(opened.error());
            }
            database.connection.emplace(std::move(opened).value());
            // Comes after open_database has applied the migrations, which are therefore not
            // confined. Every newly opened connection needs this call, also one that follows a
            // close.
            database.confinement.install(*database.connection);
        }
        return Json(url);
    });
}

void SqlBridge::execute(const std::string& url, std::string query, std::vector<Json> values, Answer answer) {
    run_open(url, std::move(answer),
             [query = std::move(query), values = std::move(values)](db::Connection& connection) {
                 return sql::execute(connection, query, values);
             });
}

void SqlBridge::select(const std::string& url, std::string query, std::vector<Json> values, Answer answer) {
    run_open(url, std::move(answer),
             [query = std::move(query), values = std::move(values)](db::Connection& connection) {
                 return sql::select(connection, query, values);
             });
}

void SqlBridge::batch(const std::string& url, std::vector<BatchStatement> statements, Answer answer) {
    run_open(url, std::move(answer), [statements = std::move(statements)](db::Connection& connection) {
        return execute_batch(connection, statements);
    });
}

void SqlBridge::close(const std::string& url, Answer answer) {
    run(url, std::move(answer), [](Database& database) -> Result<Json> {
        // The file and migrations stay, so a later load can open the database again. Closing one
        // that is not open changes nothing.
        database.connection.reset();
        return Json(nullptr);
    });
}

}  // namespace talvero::plugins::sql
