#pragma once
// The deferred refresh: a window whose update is requested is recomputed at task level 12,
// with the others asked for meanwhile, front to back. Editors hold the refresh while the
// user types; the requests made meanwhile are served when they let go.

namespace korvel {

struct DeferredRefreshState {
  bool requested = false;
  bool held = false;
};

const DeferredRefreshState& GetDeferredRefreshState();
void ResetDeferredRefreshState();

// A window's update state became 2: unless a refresh is requested already, one is, and
// level 12 is posted unless the refresh is held.
void RequestWindowRefresh();
void HoldWindowRefresh();
// Lets go of the hold; a refresh requested meanwhile posts level 12.
void ReleaseWindowRefresh();
// Task level 12: every document window whose update state is 2, front to back, made current
// and recomputed by its kind. False, the level left set, when a higher level became pending
// meanwhile: the rest are done on the next turn. While held, the request stays for the
// release and the level is cleared.
bool RunDeferredRefresh();
// Task level 12's routine.
void DeferredRefreshTask();
// Task level 15: the caret step of the current window, when it is a text window.
void TextWindowCaretTask();

}  // namespace korvel
