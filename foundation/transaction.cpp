#include "foundation/transaction.h"

#include <vector>

namespace orvane {

namespace {
// Main thread only, like every user of the layer tree.
struct State {
    std::vector<bool> disableActions;
    std::uint64_t commits = 0;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void Transaction::begin() { state().disableActions.push_back(false); }

void Transaction::setDisableActions(bool disable) {
    if (!state().disableActions.empty()) state().disableActions.back() = disable;
}

void Transaction::commit() {
    auto& s = state();
    if (s.disableActions.empty()) return;
    s.disableActions.pop_back();
    if (s.disableActions.empty()) ++s.commits;
}

std::uint64_t Transaction::commitCount() { return state().commits; }

}  // namespace orvane
