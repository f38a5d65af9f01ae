// Groups changes to the layer tree. This platform has no implicit animations, so there are no
// actions to disable: a change is a model value or an explicit animation. Every change to a
// tree happens inside a transaction, and a renderer may rely on commit boundaries (the commit
// count says whether anything may have changed since it last looked).
#pragma once

#include <cstdint>

namespace orvane {

class Transaction {
  public:
    static void begin();
    static void commit();  // ends the innermost transaction
    // Outermost commits so far in this process.
    static std::uint64_t commitCount();
};

// Begins on construction, commits on destruction.
class TransactionScope {
  public:
    TransactionScope() { Transaction::begin(); }
    ~TransactionScope() { Transaction::commit(); }
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;
};

}  // namespace orvane
