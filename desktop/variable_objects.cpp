#include "desktop/variable_objects.h"

#include <array>

#include "desktop/variable_relations.h"
#include "desktop/folder_windows.h"
#include "store/property_table.h"
#include "store/record_walker.h"

namespace korvel {

namespace {

constexpr size_t kCurrentTextOffset = 16;

}  // namespace

bool CreateVariableWindow(CellId object, int32_t) {
  std::array<uint8_t, kVariableStateBytes> block{};
  block[0] = static_cast<uint8_t>(kVariableKind);
  // The three cells start as none.
  for (size_t i = kCurrentTextOffset; i < block.size(); ++i) block[i] = 0xFF;
  return CreateObjectWindow(object, kVariableKind, block);
}

bool SetVariableData(CellId variable, CellId value) {
  CellId relationObject = kNoCell;
  int32_t count = 0;
  if (!GetVariableRelation(variable, &relationObject) || !GetValueLength(value, &count) ||
      !AcceptCaseCount(relationObject, &count)) {
    return false;
  }
  int32_t previous = kNoCell;
  const bool had = GetProperty(variable, kCachedDataKey, &previous);
  RetainCell(value);
  if (!SetProperty(variable, kCachedDataKey, value)) {
    ReleaseCell(value);
    return false;
  }
  if (had) ReleaseCellIfAny(previous);
  return true;
}

void VariableStateVisitor() {
  WalkSkipWord();   // kind
  WalkSkipEight();  // rect
  WalkSkipWord();   // status
  WalkSkipByte();   // update state
  WalkSkipByte();   // automatic update
  WalkSkipWord();   // padding
  WalkCellField();  // 16 the current text
  WalkCellField();  // 20 the text before the change
  WalkCellField();  // 24 the holder of the values before it
}

}  // namespace korvel
