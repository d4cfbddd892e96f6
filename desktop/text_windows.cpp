#include "desktop/text_windows.h"

#include <span>

#include "desktop/folder_windows.h"
#include "desktop/trash.h"
#include "store/cell_constructors.h"
#include "store/object_references.h"
#include "store/property_table.h"
#include "store/record_walker.h"

namespace korvel {

namespace {

constexpr int32_t kDerivedVariableCode = 10;
constexpr int32_t kResultVariableCode = 21;
constexpr int32_t kNoteCode = 29;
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

bool MakeDerivedVariable(CellId tree, const CountedString& name, CellId* out) {
  CellId object = kNoCell;
  if (!NewObjectCell(&object)) return false;
  if (!CreateTextWindow(object, kDerivedVariableCode)) {
    RemoveFromDiscardQueue(object);
    ReleaseCell(object);
    return false;
  }
  if (SetComputedObject(object, tree)) NameNewObject(object, name);
  *out = object;
  return true;
}

}  // namespace korvel
