#pragma once
// The current window: the object whose window is being computed, drawn or edited, and the
// cached copy of its window state block (property -28), written back when another object's
// block is asked for or the cache is flushed. Routines run inside another object's window
// and put the previous one back afterwards; an object without an open window still becomes
// the current window object for the call.
//
// The store keeps which object is current and its cached state block, since the store and
// the formula language compute inside windows. The window manager keeps the windows'
// records, the port, the scratch records and the window list; entering and leaving a window
// reach its steps through WindowManager() below, in the order the window manager needs.
// Unwired, no object has a record and no list holds a window.

#include <array>
#include <cstdint>
#include <span>

#include "foundation/hooks.h"
#include "foundation/pixel_geometry.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr int32_t kWindowStateCacheBytes = 512;
inline constexpr uint16_t kNoWindowKind = 0xFFFF;

struct CurrentWindowState {
  CellId currentWindow = kNoCell;
  CellId cacheOwner = kNoCell;
  int32_t cacheSize = 0;  // bytes of the owner's block the cache holds
  std::array<uint8_t, kWindowStateCacheBytes> stateCache{};
};

using WindowObjectPredicate = bool (*)(CellId object);
using WindowObjectRoutine = void (*)(CellId object);

// How a walk that closes windows runs. Closing the document: no stop on a pending error or
// cancel, and no kind is asked to commit. No front selection: no window is selected after,
// and no zoom animation runs.
struct CloseWalkFlags {
  bool closingDocument = false;
  bool noFrontSelection = false;
};

// What the current window asks of the window manager. The port is the window manager's
// record number (0 none), which the store only keeps and hands back.
struct WindowManagerUpcalls {
  // The object (>= 0) has just become the current window: its record becomes the current
  // record, the kind's PortEnter runs, and the record becomes the port.
  Upcall<void(CellId)> enterRecord;
  // The current window is about to be given up: the kind's PortLeave when a record is
  // current, the scratch record written back, and no record current. The port stays.
  Upcall<void()> leaveRecord;
  // The current record's kind; 0xFFFF when no record is current.
  Upcall<uint16_t()> currentRecordKind;
  Upcall<uint32_t()> port;
  Upcall<void(uint32_t)> setPort;
  // The active record's object when the active record is a document window.
  Upcall<bool(CellId*)> activeWindowObject;
  // The window list, front to back over the document windows (palettes skipped).
  Upcall<bool(WindowObjectPredicate, CellId*)> findWindowObject;
  Upcall<void(WindowObjectRoutine)> forEachWindowObject;
  // Those without an enclosing record, the desktop skipped.
  Upcall<void(WindowObjectRoutine)> forEachPlainWindow;
  // After the cells were compacted: the owners of the document records take their new ids.
  Upcall<void()> renumberRecordOwners;
  // The object's window frame as a formula reads it (relative to the desktop, and to the
  // corkboard it lies in), and the inverse; unwired, the saved rect of its name record.
  Upcall<bool(CellId, PixelRect*)> objectViewRect;
  Upcall<void(CellId, const PixelRect&)> setObjectViewRect;
  // The current record's whole content is to be redrawn.
  Upcall<void()> invalidateCurrentContent;
  // A frame rect for the object's window (a stream's common property 10); unwired, kept as
  // given as the saved rect of its name record.
  Upcall<void(CellId, const PixelRect&)> setObjectWindowFrame;
  // Closes the windows whose objects the predicate accepts; unwired, only the current window
  // is left.
  Upcall<void(WindowObjectPredicate, CloseWalkFlags)> closeWindowsWhere;

  WindowManagerUpcalls();
};
WindowManagerUpcalls& WindowManager();

const CurrentWindowState& GetCurrentWindowStateRecord();
// Also clears the window manager's upcalls.
void ResetCurrentWindowState();

CellId GetCurrentWindow();
bool IsWindowObjectCurrent();
// The current record's kind; without one the icon kind of the current window object; 0xFFFF
// when there is none or it is no icon object.
uint16_t GetCurrentWindowKind();
// Whether the object's window is open (its runtime attribute 5).
bool ObjectHasWindow(CellId object);
// The object of the active window; false when the active record is none or a palette.
bool ActiveWindowObject(CellId* out);

// Closes, front to back, every window whose object the predicate accepts (a corkboard with
// the windows inside it), through the window manager.
void CloseWindowsWhere(WindowObjectPredicate predicate, CloseWalkFlags flags = {});

// Makes the object the current window (-1 for none); nothing when it already is.
void EnterWindowPort(CellId object);
void LeaveWindowPort();

// The pair a routine run in another window restores: the port and the current window.
struct SavedWindowPair {
  uint32_t port = 0;
  CellId window = kNoCell;
};
SavedWindowPair CurrentWindowPair();
// A window >= 0 is entered again; otherwise the current window is left and the port set back.
void RestoreWindowState(const SavedWindowPair& saved);

// Keeps the pair and restores it when it goes out of scope.
class SavedWindowState {
 public:
  SavedWindowState() : saved_(CurrentWindowPair()) {}
  ~SavedWindowState() { RestoreWindowState(saved_); }
  SavedWindowState(const SavedWindowState&) = delete;
  SavedWindowState& operator=(const SavedWindowState&) = delete;
  const SavedWindowPair& Pair() const { return saved_; }

 private:
  SavedWindowPair saved_;
};

using WindowRoutine = void (*)();
// Runs the routine with the object as the current window, then restores the previous one.
void RunInObjectWindow(CellId object, WindowRoutine routine);

// CallInObjectWindow's argument passed through one untyped routine; the template below is
// what callers use.
namespace detail {
using WindowCall = void (*)(void* context);
void CallInObjectWindowCall(CellId object, void* context, WindowCall call);
template <typename Argument>
struct WindowRun {
  Argument argument;
  void (*routine)(Argument);
  static void Call(void* context) {
    auto* run = static_cast<WindowRun*>(context);
    run->routine(run->argument);
  }
};
}  // namespace detail

// RunInObjectWindow with an argument.
template <typename Argument>
void CallInObjectWindow(CellId object, Argument argument, void (*routine)(Argument)) {
  detail::WindowRun<Argument> run{argument, routine};
  detail::CallInObjectWindowCall(object, &run, &detail::WindowRun<Argument>::Call);
}

// routine(argument), then the saved pair restored.
template <typename Argument>
void CallThenRestoreWindow(Argument argument, void (*routine)(Argument),
                           const SavedWindowPair& saved) {
  routine(argument);
  RestoreWindowState(saved);
}

// The cached state block of the current window, as long as the block (at most 512 bytes);
// empty when the window has no state block. Changes reach the stored block when the cache
// changes owner or is flushed.
std::span<uint8_t> GetCurrentWindowState();
void SaveWindowStateCache();
void LoadWindowStateCache();
void FlushWindowStateCache();
// Drops the cache without writing it back (the document is being closed, or its owner is
// released and its id may be taken by another object).
void ForgetWindowStateCache();
// After the cells were compacted: the current window, the cache's owner and the owners of
// the window records under their new ids (a cache whose owner went is dropped).
void RenumberWindowObjects();

}  // namespace korvel
