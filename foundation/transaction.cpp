#include "foundation/transaction.h"

namespace orvane {

namespace {
// Main thread only, like every user of the layer tree.
struct State {
    int depth = 0;
    std::uint64_t commits = 0;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void Transaction::begin() { ++state().depth; }

void Transaction::commit() {
    auto& s = state();
    if (s.depth == 0) return;
    if (--s.depth == 0) ++s.commits;
}

std::uint64_t Transaction::commitCount() { return state().commits; }

}  // namespace orvane
