#pragma once
// The menu bar's state, brought up to date in one pass whenever a menu is about to open: the
// facts the rules read are gathered first from their owners, then the rules set every item's
// enabled state, check mark and text from the facts alone.

#include <cstdint>
#include <vector>

#include "foundation/counted_strings.h"
#include "foundation/hooks.h"

namespace korvel {

// One plain document window, for the Windows submenu.
struct WindowMenuFact {
  CountedString name;
  uint16_t kind = 0;
};

struct MenuFacts {
  // The front window.
  bool windowRecordCurrent = false;
  uint16_t frontKind = 10;  // the desktop's when no window record is current
  bool frontIsPlot = false;
  bool frontIsAnalysisOrPlot = false;
  // The icon selection.
  int32_t selectedIcons = 0;
  bool selectionPairsUp = false;  // more than one X and as many X as Y
  // Open windows and the document.
  bool variableWindowOpen = false;
  bool plotWindowOpen = false;
  bool documentActive = false;  // a document is open and the program is active
  bool documentDirty = false;
  bool hasDatafile = false;
  bool trashHoldsSomething = false;
  std::vector<WindowMenuFact> windows;  // front to back
  // Editing.
  int16_t undoOwner = 0;         // the edit state: 0 none, 1 text, 2 icons, 3 variables, 4 layout
  int16_t variableUndoCode = 0;  // the variable window's, for undo owner 3
  bool editingLine = false;      // a variable window in front edits a line
  bool linesSelected = false;    // a variable window in front has lines selected
  bool editingIconName = false;  // a folder in front edits an icon's name
  bool clipboardPaletteOpen = false;
  // Roles: the selector, the group and the results log hold an object; the one-shot buttons.
  bool selectorSet = false;
  bool groupSet = false;
  bool resultsLogSet = false;
  bool selectorButtonOn = false;
  bool groupButtonOn = false;
  // The front plot's display.
  bool whiteOnBlack = false;
  bool printBlackOnWhite = false;
  bool axesShown = false;
  bool axisNamesShown = false;
  bool xGridlines = false;
  bool yGridlines = false;
  bool xGuide = false;
  bool yGuide = false;
  bool linesShown = false;
  bool identifyingText = false;
  bool hidesPointsInBack = false;
  bool showsEquations = false;
  bool equationsDuringRotation = false;
};

void GatherMenuFacts(MenuFacts* facts);
void ApplyMenuRules(const MenuFacts& facts);
// The pass: gather, apply, and show the bar as it now is.
void AdjustMenus();

// The facts that their owners above the shell answer, wired at start-up; unwired, each
// answers as the program without its owner would.
// More than one X variable selected and as many X as Y (the Append item, and the decoder's
// choice of command 203's row); false while nothing can be selected.
Upcall<bool()>& SelectionPairsUpUpcall();
// The trash holds something (Empty Trash); false without a trash.
Upcall<bool()>& TrashHoldsSomethingUpcall();
// An icon's name is being edited in place; false while names cannot be.
Upcall<bool()>& EditingIconNameUpcall();
// With a window record current, sets the facts of the front plot's display: white on
// black, lines shown, identifying text. Unwired, they stay clear.
Upcall<void(MenuFacts*)>& FrontPlotDisplayUpcall();
// The variable windows' UndoCode, which names the Undo item while they own it; 0 unwired.
Upcall<int16_t()>& VariableUndoCodeUpcall();
// Sets the facts of the desktop: how many icons are selected, which of the selector, group
// and results roles are set, and whether the selector's and the group's buttons are on.
// Unwired, nothing is selected and no role is set.
Upcall<void(MenuFacts*)>& IconsAndRolesUpcall();
void ResetMenuFactUpcalls();

}  // namespace korvel
