#pragma once
// Changes of a relation's case flags (the selection, symbol and colour bits of its per-case
// state words) and how they reach the windows and the formulas that read them: every change
// is broadcast to the relation's windows and told to the listeners of CaseFlagsChangedHook
// (the colour palette), and collected in the relation cell's pending change word until task
// level 7 invalidates the users of the built-ins Selected, Symbols and Colors that react to
// it. A selection set from any value is the formula language's (lang/case_selection_values.h).

#include <cstdint>

#include "foundation/hooks.h"
#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr int32_t kSelectionFlags = 1;
inline constexpr int32_t kSymbolFlags = 2;
inline constexpr int32_t kColourFlags = 4;

// What the windows are told, published in the callback context during the broadcast.
struct CaseFlagChangeRecord {
  CellId relation = kNoCell;
  int32_t changeKind = 0;  // 0 general, 1 a range was marked, 2 a single case was marked
  int32_t changeBits = 0;  // kSelectionFlags, kSymbolFlags, kColourFlags
  BlockId states = kNoBlock;
  int32_t caseCount = 0;
  int32_t first = -1;  // -1 for change kind 0
  int32_t end = -1;
};

struct CaseFlagState {
  // Set while a window applies its own change: the broadcast then leaves the pending words.
  bool broadcastSuppressed = false;
};
const CaseFlagState& GetCaseFlagState();
void ResetCaseFlagState();
void SuppressCaseFlagBroadcast(bool suppressed);

// A relation's case flags changed: each document window's object is told first, front to
// back (its kind's change handler), then the listeners of CaseFlagsChangedHook; the change
// record is published in the callback context meanwhile.
Hook<CellId>& WindowCaseFlagsChangedHook();
Hook<>& CaseFlagsChangedHook();
void ResetCaseFlagEvents();

// The pending change word of a relation cell: 0x0100 selection, 0x0E00 symbols, 0x00FF
// colours.
uint16_t PendingCaseFlagChanges(CellId relation);

// Marks the document changed and hands back the relation's state block and case count,
// making its case record when it is missing.
bool OpenCaseFlagsForChange(CellId relation, BlockId* states, int32_t* count);
// With the selection among the bits the last marked range is forgotten; the windows are told
// with change kind 0.
void NotifyCaseFlagChange(CellId relation, int32_t bits, BlockId states, int32_t count);
// For the front window's stored relation: first and end, cut to 0 .. case count with end not
// before first, become the marked range, and exactly the cases first .. end - 1 are selected.
void SetFrontRelationCaseMarks(int32_t first, int32_t end);
// The same for the one case; past the cases it marks {count, count}, before them {0, 0}.
void MarkFrontRelationCase(int32_t index);
// From a signed byte vector (element type 3), when it has one byte per case: colours (each
// byte cut to -1 ... 62, -1 storing 255), symbols (the byte's low 3 bits) or the selection
// (non-zero selects). The windows are told whether or not the length fitted.
bool SetCaseColors(CellId relation, CellId vector);
bool SetCaseSymbols(CellId relation, CellId vector);
bool SetCaseSelection(CellId relation, CellId vector);
void SelectAllRelationCases(CellId relation);
void SelectAllFrontRelationCases();
bool FrontRelationHasSelection();
// The relation's first visible case becomes the index, and the listeners of
// RelationScrolledHook (the open variable windows of the relation) show it.
void ScrollRelationToCase(CellId relation, int32_t index);
Hook<CellId, int32_t>& RelationScrolledHook();
// The front window's stored relation shows the case at the top of its variable windows.
void ScrollRelationVariableWindows(int32_t index);

// Task level 7: for every relation object of the root folder's list (-75) with pending
// changes, the Selected, Colors and Symbols calls among its users that react to them
// invalidate the data of their own users; then the pending words are cleared.
void ObjectLinksTask();

}  // namespace korvel
