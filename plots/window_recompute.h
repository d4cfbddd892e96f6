#pragma once
// The Recompute window operation of the computed windows: a window whose update was asked
// for computes through its kind, what it reads recorded as its dependencies, and its update
// state tells what came of it.

namespace korvel {

// State 2: the kind computes in the busy state within the window's display context. An
// error other than a failure the window shows itself counts as an abort (automatic update
// off, state 1); otherwise the state becomes 0. An open window's title mark follows.
void RecomputeIfRequested();

}  // namespace korvel
