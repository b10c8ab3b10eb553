#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/json.hpp"
#include "common/result.hpp"
#include "db/connection.hpp"
#include "db/migration.hpp"
#include "plugins/sql/confinement.hpp"
#include "plugins/sql/database_worker.hpp"
#include "plugins/sql/queries.hpp"

namespace talvero::plugins::sql {

// A database the bridge may open: "sqlite:<file name>" and the migrations that bring it up to date.
struct DatabaseRegistration {
    std::string url;
    std::vector<db::Migration> migrations;
};

// Called once with each request's outcome, on the database's own thread.
using Answer = std::function<void(Result<Json>)>;

// The databases the web user interface reads and writes. Only the registered URLs can be opened, each
// as a file of that name in one directory: a URL never becomes a path of its own. Each database has one
// connection on its own thread, so requests run in the order they arrive and an insert's id is read on
// the connection that made it. The pages' statements reach only that one file (see Confinement).
class SqlBridge {
public:
    // Fails for a URL that is not "sqlite:" and a plain file name.
    static Result<std::unique_ptr<SqlBridge>> create(std::filesystem::path directory,
                                                     std::vector<DatabaseRegistration> databases);

    // Opens the database (creating it when missing) and applies its pending migrations; answers the URL.
    // Loading an open database only answers the URL.
    void load(const std::string& url, Answer answer);
    void execute(const std::string& url, std::string query, std::vector<Json> values, Answer answer);
    void select(const std::string& url, std::string query, std::vector<Json> values, Answer answer);
    void batch(const std::string& url, std::vector<BatchStatement> statements, Answer answer);
    // Closes the connection once the requests before it have run; answers null.
    void close(const std::string& url, Answer answer);

    // The file of a registered URL; empty for any other.
    std::filesystem::path file(std::string_view url) const;

private:
    struct Database {
        std::filesystem::path file;
        std::vector<db::Migration> migrations;
        Confinement confinement;                   // before the connection, which calls it
        std::optional<db::Connection> connection;  // touched only on the worker's thread
        DatabaseWorker worker;
    };
    using Work = std::function<Result<Json>(Database&)>;

    SqlBridge() = default;
    // Runs the work on the database's thread, or answers at once that the URL is not allowed.
    void run(const std::string& url, Answer answer, Work work);
    // The same, for work that needs the database open.
    void run_open(const std::string& url, Answer answer, std::function<Result<Json>(db::Connection&)> work);

    std::map<std::string, std::unique_ptr<Database>, std::less<>> databases_;
};

}  // namespace talvero::plugins::sql
