#pragma once
// The current window's record and the port. The current window object and its cached state
// block are the store's (store/current_window.h); entering an object's window makes its open
// record the current record, runs the kind's PortEnter and makes the record the port, and
// leaving runs the kind's PortLeave and writes the scratch record back, in that order
// (the steps below, which start-up hands to the store). A palette's record is entered with no
// current window object. Port coordinates are those of the port record's content: window
// coordinates minus the origin, its rect's top left; the visible region and the clip are in
// window coordinates when selected.

#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "platform/screen_regions.h"
#include "platform/window_records.h"
#include "store/cell_space.h"
#include "store/current_window.h"

namespace korvel {

// Queries of the current window.
WindowRecordId CurrentWindowRecord();
bool HasCurrentWindowRecord();
// The current record's rect moved to (0, 0); empty without a current record.
void GetCurrentWindowLocalRect(PixelRect* out);
// The container (property -34) of the current window's object, or the object itself.
CellId GetCurrentWindowContainer();
bool IsCurrentWindowActive();
WindowRecordId ActiveWindowRecord();
// The record that takes keys and idle ticks: the front document window, the desktop, or none.
void SetActiveRecord(WindowRecordId record);
// The object of the record under the last mouse-down.
bool HitRecordObject(CellId* out);
void SetHitRecord(WindowRecordId record);
// Flag bits 0 (locked) and 3 (sized by the user) of the current window object's flag word.
bool IsCurrentWindowLocked();
bool IsCurrentWindowUserSized();
// The mouse in port coordinates.
bool MouseStillDownLocal(PixelPoint* point);
void PollMouseLocal(bool* eventWaiting, bool* released, bool* shift, bool* tracking,
                    PixelPoint* point);
PixelPoint LocalMousePoint();
void SetLocalMousePoint(PixelPoint point);

// Port switching.
WindowRecordId PortRecord();
// Nothing when the record already is the port. The old port record keeps the bold flag of
// text drawing; the origin becomes the record's top left and the port rect its local rect;
// the clip becomes its visible region; its bold flag and its background (dark or not) apply.
// None makes no record the port, with origin (0, 0) and the clip left alone.
void SetPortToRecord(WindowRecordId record);
// The port record's rect or visible region changed: the origin, port rect and clip follow.
void RefreshPortPlacement();
// The byte of the current record, applied at once when that record is the port.
void SetCurrentRecordDarkBackground(uint8_t flag);
// The window-local region of the port, placed at the origin, becomes the clip.
void ApplyPortClip(ScreenRegion region);

// The port and a copy of the clip, taken by EnterRootPort and given back by RestorePort.
struct SavedPort {
  WindowRecordId port = kNoWindowRecord;
  ScreenRegion clip = kNoRegion;  // none when no clip was selected or no copy could be made
  bool hadClip = false;
};
// The root record becomes the port, for drawing not clipped to one window.
void EnterRootPort(SavedPort* saved);
// The saved clip selected again (none included), its copy deleted, the saved record the port.
void RestorePort(SavedPort* saved);

// EnterRootPort for a scope.
class RootPortScope {
 public:
  RootPortScope() { EnterRootPort(&saved_); }
  ~RootPortScope() { RestorePort(&saved_); }
  RootPortScope(const RootPortScope&) = delete;
  RootPortScope& operator=(const RootPortScope&) = delete;

 private:
  SavedPort saved_;
};

// A document record: EnterWindowPort of its object; a palette record: unless current, the
// current window left and the palette's record made current and the port; none: the current
// window left.
void EnterRecord(WindowRecordId record);
void EnterActiveWindow();
// EnterWindowPort when the object has an open window; nothing otherwise.
void EnterObjectWindow(CellId object);

// The record becomes current record and port for the call, without PortEnter or PortLeave
// and with the current window object unchanged; both come back after. Without an open window
// nothing runs; with the object current the routine runs as it is.
namespace detail {
void CallWithRecordAsPortCall(CellId object, void* context, WindowCall call);
}  // namespace detail
template <typename Argument>
void CallWithRecordAsPort(CellId object, Argument argument, void (*routine)(Argument)) {
  detail::WindowRun<Argument> run{argument, routine};
  detail::CallWithRecordAsPortCall(object, &run, &detail::WindowRun<Argument>::Call);
}

// When ForEachMatchingWindow stops: 0 never, 1 on a pending error or cancel, 2 when a higher
// task level is pending.
enum class WindowWalkStop : uint16_t { Never = 0, OnError = 1, OnHigherTask = 2 };
namespace detail {
using WindowPredicateCall = bool (*)(void* context, CellId object);
void ForEachMatchingWindowCall(WindowWalkStop stop, void* context,
                               WindowPredicateCall predicate, WindowCall routine);
template <typename Argument>
struct MatchingRun {
  Argument argument;
  bool (*predicate)(CellId, Argument);
  void (*routine)(Argument);
  static bool Test(void* context, CellId object) {
    auto* run = static_cast<MatchingRun*>(context);
    return run->predicate(object, run->argument);
  }
  static void Call(void* context) {
    auto* run = static_cast<MatchingRun*>(context);
    run->routine(run->argument);
  }
};
}  // namespace detail
// Walks the document windows front to back; each whose object the predicate accepts is
// entered and routine(argument) runs. The stop code is tested after every window; the
// previous window comes back at the end.
template <typename Argument>
void ForEachMatchingWindow(WindowWalkStop stop, Argument argument,
                           bool (*predicate)(CellId object, Argument argument),
                           void (*routine)(Argument)) {
  detail::MatchingRun<Argument> run{argument, predicate, routine};
  detail::ForEachMatchingWindowCall(stop, &run, &detail::MatchingRun<Argument>::Test,
                                    &detail::MatchingRun<Argument>::Call);
}

// The window manager's side of entering and leaving, and what the store asks of it; start-up
// hands them to store/current_window's WindowManager().
void EnterRecordOfObject(CellId object);
void LeaveCurrentRecord();
uint16_t CurrentRecordKind();
uint32_t PortNumber();
void SetPortByNumber(uint32_t port);
bool ObjectOfActiveRecord(CellId* out);
void RenumberRecordOwners();

}  // namespace korvel
