/*
 * Turns a snapshot of the program's state into menu item states. AdjustMenus drives the path:
 * GatherMenuFacts fills a MenuFacts from the stores and from replaceable upcalls, ApplyMenuRules
 * hands it to the rule functions, and the bar is then presented if it changed. The rules share one
 * piece of hidden state, the current menu number: item numbers count within the menu selected
 * last, so a menu must be selected before its items are touched. Items keep their state between
 * passes, so whatever a rule leaves alone still shows what an earlier pass or the menu resource
 * gave it.
 */
#include "platform/menu_state.h"

#include <initializer_list>

#include "foundation/shared_helpers.h"
#include "foundation/string_lists.h"
#include "os/menu.h"
#include "platform/display_globals.h"
#include "platform/floating_palettes.h"
#include "platform/menu_bar.h"
#include "platform/menu_handlers.h"
#include "platform/palette_records.h"
#include "platform/shell_state.h"
#include "platform/window_port.h"
#include "platform/window_walks.h"
#include "store/block_store.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/object_names.h"
#include "store/window_kinds.h"

namespace korvel {

namespace {

// Menus.
constexpr int16_t kFileMenu = 2;
// A command's id is its menu number times 32 plus its item number, which is how the tests look
// items up: Undo, item 1 here, is 3 * 32 + 1 = 97.
constexpr int16_t kEditMenuNumber = 3;
constexpr int16_t kDataMenu = 4;
constexpr int16_t kSpecialMenu = 5;
constexpr int16_t kManipMenu = 6;
constexpr int16_t kCalcMenu = 7;
constexpr int16_t kPlotMenu = 8;
constexpr int16_t kFindMenu = 33;
constexpr int16_t kGoToMenu = 34;
constexpr int16_t kArrangeMenu = 52;
constexpr int16_t kSelectorMenu = 55;
constexpr int16_t kGroupMenu = 56;
constexpr int16_t kResultsLogMenu = 57;
constexpr int16_t kPlotOptionsMenu = 82;
constexpr int16_t kSymbolsMenu = 91;
constexpr int16_t kColorsMenu = 92;
constexpr int16_t kDimensionsMenu = 93;
constexpr int16_t kAxesMenu = 94;
constexpr int16_t kScaleMenu = 95;
constexpr int16_t kVisibilityMenu = 96;
constexpr int16_t kLinesMenu = 98;
constexpr int16_t kSelectionMenu = 99;
constexpr int16_t kEquationsMenu = 102;
constexpr int16_t kLinesAddMenu = 173;

// Window kinds.
constexpr uint16_t kFolder = 11;
constexpr uint16_t kRotatingPlot = 19;
constexpr uint16_t kResult = 20;
constexpr uint16_t kXYPlot = 22;
constexpr uint16_t kHistogram = 23;
constexpr uint16_t kSideBySide = 24;
constexpr uint16_t kVariable = 25;
constexpr uint16_t kScratchPad = 28;
constexpr uint16_t kSlider = 34;

// String lists.
constexpr int16_t kStateTexts = 44;
constexpr int16_t kMoreStateTexts = 46;
constexpr int16_t kWindowWords = 57;

// The item number is relative to the current menu: after SetCurrentMenuNumber(kFileMenu), item 5
// is command 69, but after kDataMenu it is command 133.
void Enable(int16_t item, bool flag) { EnableMenuCommand(item, flag); }
void EnableEach(std::initializer_list<int16_t> items, bool flag) {
  for (int16_t item : items) EnableMenuCommand(item, flag);
}
// All three arguments are int16_t, so swapping the list and its item compiles without complaint.
// Only the words change; the shortcut's text after the tab stays.
void Rename(int16_t item, int16_t list, int16_t listItem) {
  RenameMenuCommand(item, list, listItem);
}

void FileRules(const MenuFacts& f) {
  SetCurrentMenuNumber(kFileMenu);
  Enable(1, true);  // New DataFile
  EnableEach({4, 6, 8, 10, 11}, f.documentActive);
  Enable(5, f.documentActive && f.documentDirty);                   // Save Datafile
  // Reverting needs something on disk to go back to, so a changed document that was never saved
  // can be saved but not reverted.
  Enable(7, f.documentActive && f.documentDirty && f.hasDatafile);  // Revert to Saved...
  Enable(14, f.selectedIcons != 0);                                 // Export...
}

// Relies on EditRules having selected the Edit menu already; called on its own it would rename and
// enable item 1 of whichever menu was current.
void UndoRule(const MenuFacts& f) {
  constexpr int16_t kUndo = 1;
  switch (f.undoOwner) {
    case 0:
      Rename(kUndo, kMoreStateTexts, 7);
      Enable(kUndo, false);
      break;
    case 1:
    case 2:
    case 4:
      Rename(kUndo, kMoreStateTexts, 7);
      Enable(kUndo, true);
      break;
    case 3:
      // Codes -17 to -1 map to list items 22 down to 6: code -4 gives 5 + 4 = 9, "Undo Cut".
      // Outside that range the subtraction would pick an unrelated string, so the plain "Undo" of
      // item 7 is used.
      if (f.variableUndoCode >= -17 && f.variableUndoCode <= -1) {
        Rename(kUndo, kMoreStateTexts, static_cast<int16_t>(5 - f.variableUndoCode));
      } else {
        Rename(kUndo, kMoreStateTexts, 7);
      }
      Enable(kUndo, true);
      break;
    // An unknown owner enables the item without renaming it, so the text of the previous pass
    // remains.
    default:
      Enable(kUndo, true);
      break;
  }
}

// Works by default and override: the items are first enabled and given plain names, then the front
// window's kind and editing state narrow them. Moving a default below its override would undo it.
void EditRules(const MenuFacts& f) {
  constexpr int16_t kCut = 3;
  constexpr int16_t kCopy = 4;
  constexpr int16_t kPaste = 5;
  constexpr int16_t kClear = 6;
  constexpr int16_t kShiftDown = 9;
  constexpr int16_t kShiftUp = 10;
  constexpr int16_t kReplace = 14;
  constexpr int16_t kShowClipboard = 16;
  SetCurrentMenuNumber(kEditMenuNumber);
  UndoRule(f);

  // Must come before the rules below, some of which only ever grey an item. Without this reset,
  // Cut greyed for a folder would stay grey once another window came to the front.
  EnableEach({3, 4, 5, 6, 7, 9, 10, 14, 15, 16}, true);
  Rename(kCopy, kStateTexts, 10);

  const bool variableWindow = f.frontKind == kVariable;
  const bool folder = f.frontKind == kFolder;
  switch (f.frontKind) {
    case kVariable:
      if (!f.editingLine) Rename(kCopy, kStateTexts, 12);
      break;
    case kFolder:
      if (!f.editingIconName) {
        Enable(kCopy, f.selectedIcons != 0);
        Rename(kCopy, kStateTexts, 14);
      }
      break;
    // These kinds keep the plain "Copy" set above. Kinds not listed in the switch, including the
    // desktop's 10 when nothing is in front, get "Copy Window".
    case 13: case 14: case 15: case 17: case kScratchPad: case 31:
      break;
    default:
      Rename(kCopy, kWindowWords, 1);
      break;
  }

  if (variableWindow) {
    // Editing a line wins over selected lines: with both set, Replace and the two shifts are
    // greyed and the clipboard items go back to their plain names.
    bool editable = f.linesSelected && !f.editingLine;
    EnableEach({kReplace, kShiftDown, kShiftUp}, editable);
    Rename(kPaste, kStateTexts, f.editingLine ? 11 : 13);
  } else {
    EnableEach({kReplace, kShiftDown, kShiftUp}, false);
    // For a folder only name editing makes this a text paste. For other kinds a current window
    // record is enough, so with no window at all the item reads "Paste Variables".
    bool plainPaste = folder ? f.editingIconName : f.windowRecordCurrent;
    Rename(kPaste, kStateTexts, plainPaste ? 11 : 15);
  }
  Enable(kPaste, true);

  Rename(kClear, kStateTexts, 33);
  Rename(kCut, kStateTexts, 31);
  if (variableWindow && !f.editingLine) {
    Rename(kClear, kStateTexts, 34);
    Rename(kCut, kStateTexts, 32);
  }
  if (folder && !f.editingIconName) Enable(kCut, false);

  Rename(kShowClipboard, kStateTexts, f.clipboardPaletteOpen ? 17 : 16);
}

void FindAndGoToRules(const MenuFacts& f) {
  const bool variableWindow = f.frontKind == kVariable;
  SetCurrentMenuNumber(kFindMenu);
  EnableMenuRange(1, 2, variableWindow);
  SetCurrentMenuNumber(kGoToMenu);
  EnableMenuRange(1, 5, variableWindow);
  // Has to follow the range call, which has just greyed item 5 for a plot. With a histogram in
  // front, items 1 to 4 end grey and item 5 enabled.
  Enable(5, variableWindow || f.frontIsPlot);  // Case #...
}

void DataRules(const MenuFacts& f) {
  const bool some = f.selectedIcons != 0;
  SetCurrentMenuNumber(kDataMenu);
  Enable(2, some);                                     // Open
  Enable(3, some);                                     // Info...
  Enable(5, f.windowRecordCurrent);                    // Close
  Enable(4, f.documentActive);                         // Duplicate
  Enable(8, f.frontKind == kScratchPad || some);       // Evaluate Derived Variable
  Enable(9, some);                                     // Substitute Y for X
  Enable(10, some);                                    // Substitute Socket
}

void SpecialRules(const MenuFacts& f) {
  SetCurrentMenuNumber(kSpecialMenu);
  Enable(2, f.trashHoldsSomething);  // Empty Trash
  Enable(4, f.documentActive);       // Slide Show
}

// Assign, Clear, Locate and, for the selector and the group, Button On.
void RoleRules(int16_t menu, bool set, bool requiresDocument, bool hasButton, bool buttonOn,
               const MenuFacts& f) {
  SetCurrentMenuNumber(menu);
  // Exactly one icon: a selection of two greys the item just as an empty one does.
  Enable(1, f.selectedIcons == 1);
  bool usable = set && (!requiresDocument || f.documentActive);
  Enable(2, usable);
  Enable(3, usable);
  if (hasButton) {
    Enable(4, usable);
    // Tests set, not usable, so a selector button that is on keeps its check mark while the item
    // is greyed for want of an open document.
    CheckMenuCommand(set && buttonOn, 4);
  }
}

// Rebuilds the submenu from nothing in the order of f.windows, so entry ids follow position, not
// window. Folders are listed flush; other kinds get a prefix from the string list that indents
// them.
void WindowsMenuRule(const MenuFacts& f) {
  ClearWindowsMenu();
  for (const WindowMenuFact& window : f.windows) {
    CountedString text;
    ClearCountedString(&text);
    if (window.kind != kFolder) CopyListString(&text, kWindowWords, 2);
    AppendCountedString(&text, window.name);
    // A refused entry means the submenu's ids are used up: they run from 1633 to 1663, which makes
    // 31 entries. Further windows are left out.
    if (!AppendWindowMenuEntry(text)) break;
  }
}

void ManipRules(const MenuFacts& f) {
  const bool some = f.selectedIcons != 0;
  SetCurrentMenuNumber(kManipMenu);
  Enable(6, true);
  Enable(7, true);
  EnableEach({4, 5, 9, 10, 11, 12, 13, 14, 16, 17}, some);
  // Renamed only with a selection; otherwise the greyed item keeps its last text. The choice
  // between the two names matters only when there are variables to append.
  if (some) Rename(11, kWindowWords, f.selectionPairsUp ? 3 : 4);
}

void CalcRules(const MenuFacts& f) {
  SetCurrentMenuNumber(kCalcMenu);
  Enable(10, true);  // Nonlinear Models...
  EnableEach({3, 4, 7, 9, 11, 12, 14, 15}, f.selectedIcons != 0);
}

void PlotRules(const MenuFacts& f) {
  SetCurrentMenuNumber(kPlotMenu);
  Enable(18, true);  // Surface Plot...
  EnableEach({2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 15, 16}, f.selectedIcons != 0);
  SetCurrentMenuNumber(kPlotOptionsMenu);
  Rename(1, kMoreStateTexts, f.whiteOnBlack ? 2 : 1);
  Rename(2, kMoreStateTexts, f.printBlackOnWhite ? 24 : 23);
}

bool HotSetsApply(const MenuFacts& f) { return f.frontIsPlot || f.frontKind == kResult; }

void SelectionRules(const MenuFacts& f) {
  SetCurrentMenuNumber(kSelectionMenu);
  EnableEach({1, 2, 4, 5, 10}, f.frontIsAnalysisOrPlot);
  Enable(3, f.selectedIcons != 0);  // Add
  Enable(7, HotSetsApply(f));
  Enable(8, HotSetsApply(f));
  bool ownText = f.frontKind == kRotatingPlot || f.frontKind == kXYPlot ||
                 f.frontKind == kSideBySide;
  Enable(9, ownText);
  // Both conditions count: a histogram whose identifyingText is set still reads "Show Identifying
  // Text", since the item does not apply to it.
  Rename(9, kStateTexts, ownText && f.identifyingText ? 38 : 37);
}

void SymbolAndColourRules(const MenuFacts& f) {
  for (int16_t menu : {kSymbolsMenu, kColorsMenu}) {
    SetCurrentMenuNumber(menu);
    EnableEach({2, 3, 5, 6}, f.frontIsAnalysisOrPlot);
    Enable(7, HotSetsApply(f));
    Enable(8, HotSetsApply(f));
  }
}

// A greyed item's check mark is cleared too, so no other window's setting shows through.
void CheckedItem(int16_t item, bool enabled, bool checked) {
  Enable(item, enabled);
  CheckMenuCommand(enabled && checked, item);
}

void AxesRules(const MenuFacts& f) {
  SetCurrentMenuNumber(kAxesMenu);
  // The two string pairs run in opposite orders: item 3 hides and 4 shows the axes, while 5 shows
  // and 6 hides the axis names.
  Rename(1, kMoreStateTexts, f.frontIsPlot && f.axesShown ? 3 : 4);
  Rename(2, kMoreStateTexts, f.frontIsPlot && f.axisNamesShown ? 6 : 5);
  Enable(1, f.frontIsPlot);
  Enable(2, f.frontIsPlot);
  const bool xy = f.frontKind == kXYPlot;
  const bool rotating = f.frontKind == kRotatingPlot;
  // The gridline items go y then x, the guide items x then y. Gridlines are for XY plots alone;
  // guides also serve rotating plots.
  CheckedItem(3, xy, f.yGridlines);
  CheckedItem(4, xy, f.xGridlines);
  CheckedItem(5, xy || rotating, f.xGuide);
  CheckedItem(6, xy || rotating, f.yGuide);
}

void ScaleRules(const MenuFacts& f) {
  SetCurrentMenuNumber(kScaleMenu);
  const uint16_t kind = f.frontKind;
  Enable(1, kind == kHistogram || kind == kXYPlot || kind == kSideBySide || kind == kSlider);
  Enable(2, f.plotWindowOpen && (kind == kXYPlot || kind == kRotatingPlot));
  Enable(3, f.plotWindowOpen && kind == kRotatingPlot);
  Enable(4, f.plotWindowOpen && f.frontIsPlot);
}

void VisibilityRules(const MenuFacts& f) {
  SetCurrentMenuNumber(kVisibilityMenu);
  // The first two items need an open plot window besides a plot in front; the next two need only
  // the plot in front.
  Enable(1, f.plotWindowOpen && f.frontIsPlot);
  Enable(2, f.plotWindowOpen && f.frontIsPlot);
  Enable(3, f.frontIsPlot);
  Enable(4, f.frontIsPlot);
  CheckedItem(5, f.frontKind == kRotatingPlot, f.hidesPointsInBack);
}

void LinesRules(const MenuFacts& f) {
  const bool ownLines = f.frontKind == kRotatingPlot || f.frontKind == kXYPlot;
  SetCurrentMenuNumber(kLinesMenu);
  // A side-by-side plot can show or hide its lines but gets none of the other line commands. For
  // the remaining kinds the item is greyed with its text untouched.
  if (ownLines || f.frontKind == kSideBySide) {
    Rename(4, kStateTexts, f.linesShown ? 21 : 22);
    Enable(4, true);
  } else {
    Enable(4, false);
  }
  Enable(1, ownLines);
  Enable(3, ownLines);
  SetCurrentMenuNumber(kLinesAddMenu);
  EnableMenuRange(1, 3, f.selectedIcons != 0 && ownLines);
}

void DimensionAndEquationRules(const MenuFacts& f) {
  const bool rotating = f.frontKind == kRotatingPlot;
  SetCurrentMenuNumber(kDimensionsMenu);
  EnableMenuRange(1, 2, rotating);
  SetCurrentMenuNumber(kEquationsMenu);
  Rename(1, kStateTexts, rotating && f.showsEquations ? 23 : 24);
  Enable(1, rotating);
  CheckedItem(2, rotating, f.equationsDuringRotation);
}

// Liveness is tested first, so the kind and subtype are read from live cells only; a cell that is
// dead or not an icon object yields kNoWindowKind.
uint16_t IconKindOf(CellId object) {
  return IsLiveCell(object) && GetCellKind(object) == CellKind::KindIconObject
             ? GetCellSubtype(object)
             : kNoWindowKind;
}


bool AnswersFalse() { return false; }
void LeavesFactsClear(MenuFacts* /*facts*/) {}
int16_t NoVariableUndoCode() { return 0; }

struct MenuFactUpcalls {
  Upcall<bool()> selectionPairsUp{AnswersFalse};
  Upcall<bool()> trashHoldsSomething{AnswersFalse};
  Upcall<bool()> editingIconName{AnswersFalse};
  Upcall<void(MenuFacts*)> frontPlotDisplay{LeavesFactsClear};
  Upcall<int16_t()> variableUndoCode{NoVariableUndoCode};
  Upcall<void(MenuFacts*)> iconsAndRoles{LeavesFactsClear};
};

MenuFactUpcalls factUpcalls;

}  // namespace

Upcall<bool()>& SelectionPairsUpUpcall() { return factUpcalls.selectionPairsUp; }
Upcall<bool()>& TrashHoldsSomethingUpcall() { return factUpcalls.trashHoldsSomething; }
Upcall<bool()>& EditingIconNameUpcall() { return factUpcalls.editingIconName; }
Upcall<void(MenuFacts*)>& FrontPlotDisplayUpcall() { return factUpcalls.frontPlotDisplay; }
Upcall<int16_t()>& VariableUndoCodeUpcall() { return factUpcalls.variableUndoCode; }
Upcall<void(MenuFacts*)>& IconsAndRolesUpcall() { return factUpcalls.iconsAndRoles; }
// Assigning a fresh struct brings back the default answers from its member initializers, dropping
// whatever owners had been wired.
void ResetMenuFactUpcalls() { factUpcalls = MenuFactUpcalls{}; }

// What is not built yet answers as the program without it would: no variable window's
// editing, and the plots' own display flags clear.
void GatherMenuFacts(MenuFacts* facts) {
  *facts = MenuFacts{};
  facts->windowRecordCurrent = HasCurrentWindowRecord();
  facts->frontKind = FrontWindowKind();
  // With no window record the current window is not asked for, and the plot flags keep the false
  // of the reset above.
  if (facts->windowRecordCurrent) {
    facts->frontIsPlot = IsPlotObject(GetCurrentWindow());
    facts->frontIsAnalysisOrPlot = IsFrontAnalysisOrPlotKind();
    factUpcalls.frontPlotDisplay(facts);
  }
  // Only the returned yes or no is kept; the cell found merely satisfies the call and is
  // overwritten by the second search.
  CellId found = kNoCell;
  facts->variableWindowOpen = FindWindowObject(IsVariableWindowObject, &found);
  facts->plotWindowOpen = FindWindowObject(IsPlotObject, &found);
  for (CellId window : PlainWindowObjects()) {
    WindowMenuFact fact;
    ObjectNameText(window, &fact.name);
    fact.kind = IconKindOf(window);
    facts->windows.push_back(fact);
  }
  facts->selectionPairsUp = factUpcalls.selectionPairsUp();
  // The upcall receives the whole struct, so fields assigned below, such as documentActive,
  // replace anything it writes to them.
  factUpcalls.iconsAndRoles(facts);
  const DocumentState& document = GetDocumentState();
  facts->documentActive = document.documentOpen && GetShellState().activationApplied;
  facts->documentDirty = document.changed;
  facts->hasDatafile = HasDatafile();
  facts->trashHoldsSomething = factUpcalls.trashHoldsSomething();
  facts->undoOwner = GetEditState();
  // Fetched whoever owns the undo; UndoRule looks at it only for owner 3.
  facts->variableUndoCode = factUpcalls.variableUndoCode();
  // Editing ends when its window stops being the front one.
  facts->editingIconName = factUpcalls.editingIconName();
  facts->printBlackOnWhite = PrintBlackOnWhite();
  facts->clipboardPaletteOpen = IsPaletteOpen(kClipboardPalette);
}

// Reads nothing but the facts, apart from the current menu number it moves along, so tests can
// pass in hand-made facts without opening a window.
void ApplyMenuRules(const MenuFacts& facts) {
  FileRules(facts);
  EditRules(facts);
  FindAndGoToRules(facts);
  DataRules(facts);
  SpecialRules(facts);
  // The selector alone asks for an open document, and the results log has no button item, so its
  // last two flags are false.
  RoleRules(kSelectorMenu, facts.selectorSet, true, true, facts.selectorButtonOn, facts);
  RoleRules(kGroupMenu, facts.groupSet, false, true, facts.groupButtonOn, facts);
  RoleRules(kResultsLogMenu, facts.resultsLogSet, false, false, false, facts);
  SetCurrentMenuNumber(kArrangeMenu);
  Enable(1, facts.variableWindowOpen);  // Align Editing Windows
  WindowsMenuRule(facts);
  ManipRules(facts);
  CalcRules(facts);
  PlotRules(facts);
  // Modify's own Palettes and Tools stay as they are.
  SelectionRules(facts);
  SymbolAndColourRules(facts);
  AxesRules(facts);
  ScaleRules(facts);
  VisibilityRules(facts);
  LinesRules(facts);
  DimensionAndEquationRules(facts);
}

void AdjustMenus() {
  MenuFacts facts;
  GatherMenuFacts(&facts);
  ApplyMenuRules(facts);
  os::PresentMenuBarIfChanged();
}

}  // namespace korvel
