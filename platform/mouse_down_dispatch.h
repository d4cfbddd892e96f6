#pragma once
// The mouse in the main window: a press and the idle choice of the cursor are both resolved
// by finding the front-most shown record whose frame rect holds the mouse and letting its
// frame routine, in mouse mode, hand the part under the mouse to that part's handler. Every
// handler looks at the click phase first, so one dispatch serves a press (0), the cursor
// (1), and the hover and drop of dragged icons (2 and 3).

#include <cstdint>

#include "foundation/handles.h"
#include "foundation/hooks.h"
#include "platform/frame_hits.h"

namespace korvel {

enum ClickPhase : int16_t {
  kMouseDownPhase = 0,
  kCursorPhase = 1,
  kDragOverPhase = 2,
  kDropPhase = 3,
};

int16_t GetClickPhase();
// The press on a document window's selection box: the selection click on its object and the
// drag of its icon. The icon windows answer it.
Upcall<void()>& SelectionBoxPressUpcall();
void SetClickPhase(int16_t phase);

// The popups of a right-button press on a document window's title bar and close box, run
// with that window current (nothing while unwired).
struct FramePopupUpcalls {
  Upcall<void()> title{DoNothing};
  Upcall<void()> closeBox{DoNothing};
};
FramePopupUpcalls& FramePopups();
void ResetFramePopups();

// Phase 0, then HitDispatch: for each press in the main window.
void MouseDownDispatch();
// Phase 1, then HitDispatch: for the idle cursor update.
void SetCursorByHit();
// With the local mouse point set to the mouse (main-window coordinates) for the call: the
// first shown record from the head whose frame rect holds the mouse becomes the hit record,
// and its frame routine runs in mouse mode. Nothing when no frame holds it.
void HitDispatch();
// The hit record's handler of the part, by the click phase.
void RunFrameHitHandler(const FrameHit& hit);
// The cursor of a part code of plot and layout windows.
void SetCursorForPart(int16_t part);
// The content click of windows without a title bar: the 14 x 14 corner at the bottom right
// of the content grows the window, the rest drags it (with both add modifiers held: the
// selection box's click, the modifiers cleared for it).
void DragOrGrowFromContent();

}  // namespace korvel
