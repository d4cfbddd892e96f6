#pragma once
// The arguments a command takes from the icon selection: the variables of the Y icons, of
// the X icons, and both (Y first), gathered from the selected icons and everything inside
// them; and the runners that hand them to a command's handler on the two lists, on each Y-X
// pair, on each variable or on all at once, with the command's selector last, once per
// category of the group variable while the group button is on. Every command that gathers
// arguments turns both role buttons off, whether it succeeds or fails.

#include <cstdint>

#include "foundation/handles.h"
#include "platform/command_handlers.h"

namespace korvel {

// Three handles of 32-bit object ids, made at start-up, holding ids only during a command.
struct CommandArgumentLists {
  MemHandle yList = kNoMemHandle;
  MemHandle xList = kNoMemHandle;
  MemHandle allList = kNoMemHandle;
};

const CommandArgumentLists& GetCommandArgumentLists();
void ResetCommandArguments();
// The three empty handles; false when one cannot be made.
bool InitCommandArgumentLists();

// The value-bearing objects among each selected Y or X icon and, depth first in folder order,
// everything inside it, into the Y or the X list; then the all list. Each object is visited
// once per icon, so a folder cycle of a damaged file ends. n >= 0 needs at least n variables
// (720 for one, 721 for more); n < 0 exactly -n, else the alert "exactly one variable" or
// "exactly two variables". On failure the lists are emptied and both buttons go off.
bool CollectCommandArguments(int32_t n);
// Empties the lists; a button that is on goes off and its box is redrawn.
void ClearArgumentLists();
// The ids the lists hold now.
int32_t CountArgumentList(MemHandle list);
bool ArgumentAt(MemHandle list, int32_t index, CellId* out);

// Exactly one selected variable, the lists emptied again.
bool GetSingleSelectedVariable(CellId* out);
// The global selector, then the single selected variable.
bool GetSelectedVariableAndSelector(CellId* variable, CellId* selector);
// The selector variable (role 0) while the selector button is on, else -1.
CellId GetGlobalSelector();
// The front window's selector (-20) and the global selector: both and-ed in a new derived
// variable, the one there is, or -1 (also when the combination cannot be made).
CellId GetCommandSelector();
// Exactly one icon is selected and it takes no values.
bool GetSelectedNonValueIcon(CellId* out);
// More than one X variable selected and as many X as Y; the lists and buttons are left as
// they are.
bool AreYAndXCountsEqual();

// New blocks of one or two 32-bit ids.
bool MakeOneElementBlock(CellId id, BlockId* out);
bool MakeTwoElementBlock(CellId a, CellId b, BlockId* out);

void RunOnYAndXLists(ListsHandler handler);
// Pairs by the lists' counts ny, nx: fewer than two variables, 721; ny = nx, (Y[i], X[i]);
// one list empty, consecutive pairs of the other; otherwise every X with every Y (X
// outermost), after a question unless one list has exactly one entry.
void RunOnPairs(PairHandler handler);
void RunOnEach(EachHandler handler);
void RunOnAll(AllHandler handler);
// At least one variable; on the pairs when both lists have some, else on each.
void RunOnPairsOrEach(PairHandler pairHandler, EachHandler eachHandler);
// Without Shift held the handler runs once, on the current window; with it, once in the
// window of each selected icon and of each object inside a selected folder.
void RunInSelectedWindows(PlainHandler handler);

}  // namespace korvel
