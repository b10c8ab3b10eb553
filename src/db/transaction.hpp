#pragma once

#include "common/result.hpp"
#include "db/connection.hpp"

namespace talvero::db {

// A write transaction that rolls back unless committed. It takes the write lock at once (BEGIN IMMEDIATE),
// so it cannot fail half-way for want of the lock.
class Transaction {
public:
    static Result<Transaction> begin(Connection& connection);

    Transaction(Transaction&& other) noexcept : connection_(other.connection_) {
        other.connection_ = nullptr;
    }
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();

    Result<void> commit();

private:
    explicit Transaction(Connection& connection) : connection_(&connection) {}

    Connection* connection_;  // null once committed, rolled back or moved from
};

}  // namespace talvero::db
