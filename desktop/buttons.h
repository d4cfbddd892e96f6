#pragma once
// Buttons (window kind 35, type code 31): small thin-framed windows showing their name on a
// raised face. Pressing one runs its action, a statement held as its sub-object -101; an icon
// dropped on it, or the marked slide, gives it a new action. A button window has no state
// block.

#include <cstdint>

#include "foundation/hooks.h"
#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

inline constexpr uint16_t kButtonKind = 35;
inline constexpr int32_t kButtonTypeCode = 31;
inline constexpr PropertyKey kButtonActionKey = -101;

// What a button asks of the statement language, which lies above the desktop: running a
// statement, one made for the single selected icon's object, an "open" statement for an
// object. Until wired nothing runs and no statement is made.
struct ButtonStatementRoutines {
  Upcall<void(CellId)> run;
  Upcall<bool(CellId, CellId*)> insert;
  Upcall<bool(CellId, CellId*)> open;
};
ButtonStatementRoutines& ButtonStatements();
void ResetButtonStatements();

// The window kind's creator: a windowless window object with the thin frame (style 3).
bool CreateButtonWindow(CellId object, int32_t typeCode);
// The action (-101) when it names a live statement: a damaged file may name a freed cell or
// another kind.
bool GetButtonAction(CellId button, CellId* out);

// The name on a raised face inside two one-pixel rings, the background's and the fill
// colour's.
void DrawButtonWindow();
// With the button current: the face shown pressed while the pointer is on it; released on
// it, the action runs.
void TrackButtonPress();
// The current window is not locked and its own icon is not selected.
bool ButtonAcceptsDrop();
// A statement for the one selected icon's object becomes the current button's action; the
// drop is taken. Without a single selected icon: a beep and the action kept.
void DropOnButton();
// With a slide marked and the window not locked: an "open" statement for the slide becomes
// the action.
void SetButtonDestination();
// Data > New > Button: named in the naming dialog, put into a corkboard.
void NewButtonCommand();

}  // namespace korvel
