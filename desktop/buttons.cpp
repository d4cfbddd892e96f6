/*
 * Draws a button, tracks presses on it and maintains the one statement it runs. Drops and the
 * marked slide both get a statement from the wired routines and store it through ReplaceAction; a
 * press reads it back through GetButtonAction, which checks the stored cell before anything runs.
 * Drawing, pressing, dropping and setting a destination work on the current window, so the button
 * must be made current first.
 */
#include "desktop/buttons.h"

#include "desktop/corkboards.h"
#include "desktop/drop_hilite.h"
#include "desktop/folder_windows.h"
#include "foundation/counted_strings.h"
#include "foundation/string_lists.h"
#include "platform/colours.h"
#include "platform/frame_bevels.h"
#include "platform/frame_buffer.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/shell_dialogs.h"
#include "platform/small_icons.h"
#include "platform/text_drawing.h"
#include "platform/window_port.h"
#include "platform/window_tracking.h"
#include "platform/xor_feedback.h"
#include "store/change_propagation.h"
#include "store/current_window.h"
#include "store/icon_flags.h"
#include "store/object_names.h"
#include "store/object_types.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/sub_objects.h"

namespace korvel {

namespace {

constexpr int32_t kThinFrameStyle = 3;
constexpr int32_t kPressInset = 3;
constexpr int32_t kBaselineDrop = 4;
constexpr int16_t kPopupTextList = 90;
constexpr int16_t kButtonNameItem = 246;  // "Button"
constexpr int16_t kButtonWord = 7;        // "button" of list 36

void RunNothing(CellId) {}
bool MakeNoStatement(CellId, CellId*) { return false; }

ButtonStatementRoutines statements{Upcall<void(CellId)>{RunNothing},
                                   Upcall<bool(CellId, CellId*)>{MakeNoStatement},
                                   Upcall<bool(CellId, CellId*)>{MakeNoStatement}};

PixelRect ContentRect() {
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  return content;
}

// Called back by DrawViaOffscreenBuffer, so it takes the face from the port's draw rect and not
// from the window's rect.
void DrawButtonFaceAndName() {
  const PixelRect face = GetPortGeometry().drawRect;
  SetIconsInverted(false);
  DrawButtonFace();
  CountedString name;
  ObjectNameText(GetCurrentWindow(), &name);
  const int32_t width = face.right - face.left;
  const int32_t height = face.bottom - face.top;
  // Centred by half the spare width: a 40-pixel name on a face 100 wide starts 30 from the left.
  // On a face 20 high the baseline is at 10 + 4 = 14 from the top.
  DrawPascalText(name, face.left + (width - MeasurePascalText(name)) / 2,
                 face.top + height / 2 + kBaselineDrop);
}

// The statement becomes the action; the one it replaces goes to the orphan check.
bool ReplaceAction(CellId button, CellId statement) {
  return ReplaceSubObject(button, statement, kButtonActionKey);
}

}  // namespace

ButtonStatementRoutines& ButtonStatements() { return statements; }

void ResetButtonStatements() {
  statements.run.Clear();
  statements.insert.Clear();
  statements.open.Clear();
}

bool CreateButtonWindow(CellId object, int32_t) {
  return CreateObjectWindow(object, kButtonKind, {}) &&
         SetProperty(object, kFrameStyleKey, kThinFrameStyle);
}

bool GetButtonAction(CellId button, CellId* out) {
  int32_t action = kNoCell;
  // The cell must be known to be live before its kind is read. On failure *out is left as it was.
  if (!GetProperty(button, kButtonActionKey, &action) || !IsLiveCell(action) ||
      GetCellKind(action) != CellKind::KindStatement) {
    return false;
  }
  *out = action;
  return true;
}

void DrawButtonWindow() {
  PixelRect r = ContentRect();
  {
    // The block ends before the inner ring is drawn, so the background colour applies to the outer
    // ring alone.
    SavedFillColour savedColour;
    SetFillColour(BackgroundColour());
    FrameRectViaOffscreen(r);
  }
  ShrinkRect(&r, 1, 1);
  FrameRectViaOffscreen(r);
  ShrinkRect(&r, 1, 1);
  // The two rings use up four pixels each way, so a window 4 wide has no face left to draw.
  if (RectIsEmpty(r)) return;
  DrawViaOffscreenBuffer(r, DrawButtonFaceAndName);
}

void TrackButtonPress() {
  // Taken before tracking starts, so the action looked up afterwards belongs to the button that
  // was pressed.
  const CellId button = GetCurrentWindow();
  PixelRect press = ContentRect();
  ShrinkRect(&press, kPressInset, kPressInset);
  if (!TrackRectPress(press, InvertScreenRect)) return;
  CellId action = kNoCell;
  if (GetButtonAction(button, &action)) statements.run(action);
}

bool ButtonAcceptsDrop() {
  // A drop makes its statement from the selected icon, so this keeps a button from becoming the
  // object of its own action.
  return !IsCurrentWindowLocked() && !IsIconSelected(GetCurrentWindow());
}

void DropOnButton() {
  const CellId button = GetCurrentWindow();
  CellId statement = kNoCell;
  if (!statements.insert(button, &statement)) return;
  if (!ReplaceAction(button, statement)) return;
  int32_t info = kNoCell;
  if (GetProperty(button, kDisplayedByKey, &info) && IsObjectCell(info)) InvalidateDisplay(info);
  // Reached only once the new action is stored; a failure above leaves the drop unmarked.
  MarkDropTaken();
}

void SetButtonDestination() {
  CellId slide = kNoCell;
  if (IsCurrentWindowLocked() || !GetRoleObject(kMarkedSlideRole, &slide) ||
      !IsObjectCell(slide)) {
    return;
  }
  CellId statement = kNoCell;
  if (statements.open(slide, &statement)) ReplaceAction(GetCurrentWindow(), statement);
}

void NewButtonCommand() {
  CountedString name;
  CopyListString(&name, kPopupTextList, kButtonNameItem);
  // Asked before the object is created, so a refusal here leaves nothing to undo.
  if (!AskNameForNewObject(kButtonWord, &name)) return;
  CellId button = kNoCell;
  if (!NewObjectOfType(kButtonTypeCode, &button)) return;
  NameNewObject(button, name);
  PutWindowIntoCorkboard(button);
}

}  // namespace korvel
