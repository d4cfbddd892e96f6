#include "desktop/text_windows.h"

#include <span>

#include "desktop/object_naming.h"
#include "desktop/trash.h"
#include "desktop/folder_windows.h"
#include "lang/result_variables.h"
#include "store/cell_constructors.h"
#include "store/object_pairs.h"
#include "store/object_references.h"
#include "store/property_table.h"
#include "store/record_walker.h"

namespace korvel {

namespace {

constexpr int32_t kDerivedVariableCode = 10;
constexpr int32_t kResultVariableCode = 21;
constexpr int32_t kNoteCode = 29;
constexpr int32_t kScratchPadCode = 1;
constexpr PropertyKey kFrameStyleKey = -4;
constexpr int32_t kThinFrameStyle = 3;

}  // namespace

uint16_t TextWindowKindOf(int32_t typeCode) {
  switch (typeCode) {
    case kDerivedVariableCode: return kDerivedFormulaKind;
    case kResultVariableCode: return kResultFormulaKind;
    case kNoteCode: return kNoteWindowKind;
    default: return kScratchPadKind;
  }
}

bool CreateTextWindow(CellId object, int32_t typeCode) {
  TextWindowState state;
  state.kind = TextWindowKindOf(typeCode);
  state.updateState =
      (typeCode == kDerivedVariableCode || typeCode == kResultVariableCode) ? 2 : 0;
  state.scrollBar = typeCode == kNoteCode ? 0 : 1;
  if (!CreateObjectWindow(object, state.kind,
                          std::span(reinterpret_cast<const uint8_t*>(&state), sizeof(state)))) {
    return false;
  }
  if (typeCode == kNoteCode) SetProperty(object, kFrameStyleKey, kThinFrameStyle);
  return true;
}

void TextWindowStateVisitor() {
  WalkSkipWord();   // kind
  WalkSkipEight();  // rect
  WalkSkipWord();   // status
  WalkSkipByte();   // update state
  WalkSkipByte();   // automatic update
  WalkSkipWord();
  WalkCellField();  // 16 the text
  WalkCellField();  // 20
  WalkSkipByte();   // 24 scroll bar
  WalkAlign4();
  WalkSkipLong();   // 28 selection start
  WalkSkipLong();   // 32 selection end
  WalkBlockField();  // 36
  WalkSkipLong();   // 40
  WalkSkipLong();   // 44
}

namespace {

// A new untyped object made a text window of the code; false, nothing left, when it cannot be.
bool NewTextWindowObject(int32_t typeCode, CellId* out) {
  CellId object = kNoCell;
  if (!NewObjectCell(&object)) return false;
  if (!CreateTextWindow(object, typeCode)) {
    RemoveFromDiscardQueue(object);
    ReleaseCell(object);
    return false;
  }
  *out = object;
  return true;
}

}  // namespace

bool MakeDerivedVariable(CellId tree, const CountedString& name, CellId* out) {
  CellId object = kNoCell;
  if (!NewTextWindowObject(kDerivedVariableCode, &object)) return false;
  if (SetComputedObject(object, tree)) NameNewObject(object, name);
  *out = object;
  return true;
}

bool MakeDerivedValueWithView(CellId tree, const CountedString& name, CellId* out) {
  CellId object = kNoCell;
  if (!NewTextWindowObject(kResultVariableCode, &object)) return false;
  if (!SetComputedObject(object, tree)) return false;
  if (CountedLength(name) != 0) NameNewObject(object, name);
  CellId icon = kNoCell;
  if (!MakeCompanionVariable(object, &icon)) return false;
  *out = object;
  return true;
}

bool MakeCommentsScratchPad(CellId object, CellId* out) {
  CellId pad = kNoCell;
  if (!NewTextWindowObject(kScratchPadCode, &pad)) return false;
  int32_t container = kNoCell;
  if (GetProperty(object, kContainerKey, &container) && IsObjectCell(container)) {
    LinkIntoContainer(container, pad);
  }
  LinkPair25(object, pad);
  *out = pad;
  return true;
}

}  // namespace korvel
