// Groups changes to the layer tree. There are no implicit animations in this platform, so
// disabling actions only records the caller's intent; but every change to a tree happens
// inside a transaction, and a renderer may rely on commit boundaries (the commit count says
// whether anything may have changed since it last looked).
#pragma once

#include <cstdint>

namespace orvane {

class Transaction {
  public:
    static void begin();
    static void setDisableActions(bool disable);
    static void commit();  // ends the innermost transaction
    // Outermost commits so far in this process.
    static std::uint64_t commitCount();
};

// Begins on construction, commits on destruction; actions disabled.
class TransactionScope {
  public:
    TransactionScope() {
        Transaction::begin();
        Transaction::setDisableActions(true);
    }
    ~TransactionScope() { Transaction::commit(); }
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;
};

}  // namespace orvane
