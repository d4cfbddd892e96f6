/*
 * Tracks live levels in one shared depth: a constructor adds one or, at the bound, posts the
 * error, and a destructor takes back only what was added.
 */
#include "foundation/nesting_bound.h"

#include <algorithm>

namespace korvel {

namespace {

NestingState state;

}  // namespace

const NestingState& GetNestingState() { return state; }
void ResetNestingState() { state = NestingState{}; }

NestingLevel::NestingLevel() {
  if (state.depth + 1 >= kNestingLimit) {
    PostError(kStackSpaceError);
    return;
  }
  ++state.depth;
  state.deepest = std::max(state.deepest, state.depth);
  entered_ = true;
}

NestingLevel::~NestingLevel() {
  if (entered_) --state.depth;
}

}  // namespace korvel
