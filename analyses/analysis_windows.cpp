/*
 * Opens the windows of analysis objects. CreateResultWindow picks an opener by type code, and each
 * opener goes through OpenAnalysisWindow, which creates the window from a state block and then
 * fills in the object's code record. AnalysisWindowStateVisitor walks that same block, so its
 * steps must match AnalysisWindowState.
 */
#include "analyses/analysis_windows.h"

#include <span>

#include "desktop/companion_icons.h"
#include "desktop/folder_windows.h"
#include "desktop/slide_show.h"
#include "foundation/error_state.h"
#include "store/property_table.h"
#include "store/record_walker.h"
#include "store/slot_lists.h"
#include "store/window_update.h"

namespace korvel {

namespace {

constexpr PropertyKey kPendingCodeByteKey = -159;
constexpr int32_t kCrossedVariableCode = 268;
constexpr uint16_t kPlotInfoSubkind = 9;

}  // namespace

bool OpenAnalysisWindow(CellId object, uint16_t subkind, int32_t extra) {
  AnalysisWindowState state;
  state.subkind = subkind;
  state.extra = extra;
  // The struct is passed as raw bytes, so its layout is the stored format.
  if (!CreateObjectWindow(object, kAnalysisWindowKind,
                          std::span(reinterpret_cast<const uint8_t*>(&state), sizeof(state)))) {
    return false;
  }
  // SetObjectCodeByte names no object; it relies on this scope making the new one current.
  CurrentObjectScope current(object);
  SetObjectCodeByte(0, static_cast<uint8_t>(subkind));
  int32_t pending = 0;
  if (GetProperty(object, kPendingCodeByteKey, &pending)) {
    SetObjectCodeByte(1, static_cast<uint8_t>(pending));
    // The value has moved into the code record, so the property is used only once.
    RemoveProperty(object, kPendingCodeByteKey);
  }
  return true;
}

bool OpenCrossWindow(CellId object) {
  if (!OpenAnalysisWindow(object, kCrossedVariableSubkind, 0)) return false;
  CellId icon = kNoCell;
  return MakeCompanionVariable(object, &icon);
}

bool MakeSlideWindowBlock(CellId slide) { return OpenAnalysisWindow(slide, kSlideSubkind, 0); }

bool MakePlotInfoWindowBlock(CellId object) {
  if (!OpenAnalysisWindow(object, kPlotInfoSubkind, 0)) return false;
  // Set after opening, because the new state block starts with automatic update off.
  SetAutomaticUpdate(object, 1);
  return true;
}

bool CreateResultWindow(CellId object, int32_t typeCode) {
  switch (typeCode) {
    case kCrossedVariableCode: return OpenCrossWindow(object);
    case kSlideTypeCode: return MakeSlideWindowBlock(object);
    default: return false;
  }
}

void AnalysisWindowStateVisitor() {
  // The steps must add up to the block's 56 bytes; a wrong width would shift the layout field away
  // from offset 44.
  WalkSkipWord();   // kind
  WalkSkipEight();  // rect
  WalkSkipWord();   // status
  WalkSkipByte();   // update state
  WalkSkipByte();   // automatic update
  WalkSkipWord();   // 14 subkind
  WalkSkipLong();   // 16 extra
  WalkSkipLong();   // 20 view width
  WalkSkipLong();   // 24 height
  WalkSkipLong();   // 28 origin h
  WalkSkipLong();   // 32 origin v
  WalkSkipEight();  // 36 content rect
  WalkBlockField();  // 44 layout
  WalkSkipLong();   // 48 reserved
  WalkSkipLong();   // 52
}

}  // namespace korvel
