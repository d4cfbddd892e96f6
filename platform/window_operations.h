#pragma once
// What differs between window kinds, reached through tables of routines by the current
// window's kind (store/current_window.h's GetCurrentWindowKind): the eleven window
// operations, the open and close hook, activation and deactivation, Select All; and Undo by
// the undo owner (the edit state). The window manager owns the tables and their defaults;
// the kinds' owners fill their rows at start-up (startup/window_kind_rows.cpp). An unfilled
// row, and any kind outside the tables (30, 32, 0xFFFF), answers the empty routine, but for
// PortEnter, whose default loads the window's scratch record. A kind's state-block visitor
// is the record walker's (store/record_walker.h's RecordVisitors().windowStates).

#include <cstdint>

#include "foundation/hooks.h"
#include "foundation/pixel_geometry.h"
#include "store/current_window.h"

namespace korvel {

inline constexpr size_t kWindowKindTableSize = 36;  // kinds 0 to 35
inline constexpr size_t kUndoOwnerTableSize = 5;    // edit states 0 to 4

// The new content rect, at local origin.
using ContentResizedRoutine = void (*)(const PixelRect& localRect);
// The open byte: on entry whether the window was open; inverted to accept.
using OpenCloseRoutine = void (*)(uint8_t* open);

template <typename Routine>
using WindowKindTable = KindTable<Routine, kWindowKindTableSize>;

// The eleven operations, in their order.
struct WindowOperations {
  WindowKindTable<WindowRoutine> drawContent{DoNothing};
  WindowKindTable<WindowRoutine> clickContent{DoNothing};
  WindowKindTable<ContentResizedRoutine> contentResized{DoNothing<const PixelRect&>};
  WindowKindTable<WindowRoutine> frameClick{DoNothing};
  WindowKindTable<WindowRoutine> recompute{DoNothing};
  WindowKindTable<WindowRoutine> portEnter;
  WindowKindTable<WindowRoutine> portLeave{DoNothing};
  WindowKindTable<WindowRoutine> idleTick{DoNothing};
  WindowKindTable<WindowRoutine> keyPressed{DoNothing};
  WindowKindTable<WindowRoutine> keyReleased{DoNothing};
  WindowKindTable<WindowRoutine> applyAxisSettings{DoNothing};

  WindowOperations();
};

struct WindowKindRoutineTables {
  WindowOperations operations;
  WindowKindTable<OpenCloseRoutine> openCloseHook;
  WindowKindTable<WindowRoutine> activateContent{DoNothing};
  WindowKindTable<WindowRoutine> deactivateContent{DoNothing};
  WindowKindTable<WindowRoutine> selectAll{DoNothing};
  // Before a window opens: plots, formulas and result windows recompute when an update was
  // asked for.
  WindowKindTable<WindowRoutine> recomputeBeforeOpen{DoNothing};
  KindTable<WindowRoutine, kUndoOwnerTableSize> undoByOwner{DoNothing};

  WindowKindRoutineTables();
};

WindowKindRoutineTables& WindowKindRoutines();
void ResetWindowKindRoutines();

// The open hook's default: the window is accepted.
void InvertOpenByte(uint8_t* open);

// The wrappers: each looks the routine up by the current kind and runs it.
void DrawCurrentWindowContent();
// The local mouse point is the event's point in port coordinates for the call.
void ClickCurrentWindowContent();
void NotifyContentResized(const PixelRect& localRect);
// NotifyContentResized with the current window's content rect at local origin.
void NotifyCurrentContentSize();
void FrameClickCurrentWindow();
void RecomputeCurrentWindow();
void PortEnterCurrentWindow();
void PortLeaveCurrentWindow();
// Without a desktop a new empty document is made, which opens its desktop; otherwise, with a
// record current, the kind's idle tick.
void IdleTickCurrentWindow();
// While the desktop is open; also when only an object without a record is current.
void KeyPressedInCurrentWindow();
// While the desktop is open and a record is current.
void KeyReleasedInCurrentWindow();
void ApplyAxisSettingsToCurrentWindow();
// Only when the current record is the active record.
void ActivateWindowContent();
void DeactivateWindowContent();
void OpenCloseCurrentWindow(uint8_t* open);
void RecomputeBeforeOpen();

// Edit > Undo by the undo owner; Edit > Select All by the current kind.
void UndoCommand();
void SelectAllCommand();

}  // namespace korvel
