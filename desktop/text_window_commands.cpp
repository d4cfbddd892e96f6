/*
 * Creates derived variable windows, scratch pads and notes, all starting from NewTextWindowObject.
 * Each maker stops when that call fails, and those that hand back an object write it to out only
 * on success. A scratch pad gets its name and text before it is placed and queued, so it is
 * complete by the time it opens.
 */
#include "desktop/text_window_commands.h"

#include "desktop/corkboards.h"
#include "desktop/folder_windows.h"
#include "desktop/text_window_display.h"
#include "desktop/text_windows.h"
#include "foundation/string_lists.h"
#include "lang/default_names.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/object_names.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr int32_t kDerivedVariableCode = 10;
constexpr int32_t kScratchPadCode = 1;
constexpr int32_t kNoteCode = 29;
constexpr int16_t kDefaultNamesList = 4;
constexpr int16_t kScratchNameItem = 13;

// Changes one field by reading and rewriting the whole state, so it has to run with the new
// object's window current; without a text state it does nothing.
void ClearUpdateState() {
  TextWindowState state;
  if (!ReadCurrentTextState(&state)) return;
  state.head.updateState = 0;
  WriteCurrentTextState(state);
}

}  // namespace

bool NewDerivedVariableWindow(const CountedString& name, CellId* out) {
  CellId object = kNoCell;
  if (!NewTextWindowObject(kDerivedVariableCode, &object)) return false;
  RunInObjectWindow(object, ClearUpdateState);
  NameNewObject(object, name);
  *out = object;
  return true;
}

bool NewScratchPadObject(CellId textCell, const CountedString& name, CellId* out) {
  CellId object = kNoCell;
  if (!NewTextWindowObject(kScratchPadCode, &object)) return false;
  NameNewObject(object, name);
  // SetTextWindowText retains a string cell for the window, so the caller keeps its own reference.
  if (textCell != kNoCell) SetObjectWindowText(object, textCell);
  PlaceAndQueueNewObject(object);
  *out = object;
  return true;
}

void NewScratchPad() {
  CountedString base;
  CopyListString(&base, kDefaultNamesList, kScratchNameItem);
  int32_t counter = -1;
  CountedString name;
  MakeUniqueDefaultName(GetNewObjectFolder(), base, &counter, &name);
  CellId pad = kNoCell;
  NewScratchPadObject(kNoCell, name, &pad);
}

void NewNote() {
  CellId note = kNoCell;
  if (NewTextWindowObject(kNoteCode, &note)) PutWindowIntoCorkboard(note);
}

}  // namespace korvel
