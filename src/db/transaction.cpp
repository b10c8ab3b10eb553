#include "db/transaction.hpp"

namespace talvero::db {

Result<Transaction> Transaction::begin(Connection& connection) {
    if (auto begun = connection.run_script("BEGIN IMMEDIATE"); !begun) {
        return error(begun.error());
    }
    return Transaction(connection);
}

Transaction::~Transaction() {
    // Some failures (a full disk, an interrupted statement) end the transaction on their own;
    // rolling back then would only fail.
    if (connection_ && connection_->in_transaction()) {
        (void)connection_->run_script("ROLLBACK");
    }
}

Result<void> Transaction::commit() {
    Connection* connection = connection_;
    connection_ = nullptr;
    if (auto committed = connection->run_script("COMMIT"); !committed) {
        // A failed COMMIT can leave the transaction open; nothing of it may be kept.
        if (connection->in_transaction()) {
            (void)connection->run_script("ROLLBACK");
        }
        return committed;
    }
    return {};
}

}  // namespace talvero::db
