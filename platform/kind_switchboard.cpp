/*
 * Sends commands and questions to the routine registered for a window's kind. One shared board
 * holds a table for each question, and most routing functions read the current window's kind, look
 * up its row and call the result at once, so the right window must be current first. Functions
 * that take an object go by that object's kind, and those that run a window routine make its
 * window current for the call. The default routines live here too, and some of them call back into
 * the board.
 */
#include "platform/kind_switchboard.h"

#include <span>

#include "foundation/handles.h"
#include "platform/graphics_state.h"
#include "platform/scrap.h"
#include "platform/window_invalidation.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/case_flags.h"
#include "store/cell_space.h"
#include "store/change_propagation.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/object_kinds.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/window_kinds.h"
#include "store/window_update.h"

namespace korvel {

namespace {

bool NoPicture(MemHandle*) { return false; }

KindSwitchboard board;

uint16_t Kind() { return GetCurrentWindowKind(); }

// Sets a global flag for a scope and puts its previous value back however the scope ends.
class FlagScope {
 public:
  // The initialiser list saves the old value before the body overwrites the flag, so nested scopes
  // unwind to the outer scope's value.
  FlagScope(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
  ~FlagScope() { flag_ = saved_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

void RunHomeDefault(CellId object) {
  InvalidateDisplay(object);
  RequestWindowUpdate();
}

}  // namespace

bool AnswerFalseForCount(int32_t) { return false; }
bool AnswerTrueForCount(int32_t) { return true; }
void EditCommandDefault(int16_t item) {
  constexpr int16_t kCopyItem = 4;
  if (item != kCopyItem || !HasCurrentWindowRecord()) return;
  MemHandle picture = kNoMemHandle;
  // Rendering goes back through the board, so a kind with its own picture routine is copied by
  // that routine. Success without a handle counts as nothing to copy.
  if (!RenderWindowToPicture(&picture) || picture == kNoMemHandle) return;
  BlockId block = kNoBlock;
  // After adoption the block owns the memory; a failed adoption leaves the handle to be freed
  // here.
  if (!AdoptHandleAsBlock(picture, &block)) {
    FreeMemHandle(picture);
    return;
  }
  SetPictureScrapBlock(block);
}
uint16_t NoTitleMarkCode() { return kNoTitleMark; }
uint16_t ZeroTitleMarkCode() { return 0; }
bool CommitAnswersTrue() { return true; }
bool FrontIsNotEditable() { return false; }

void HomeDefault() {
  const CellId object = GetCurrentWindow();
  if (object >= 0) RunHomeDefault(object);
}

bool RenderPictureByDefault(MemHandle* picture) {
  FlagScope furniture(MutableGraphicsState().windowFurniture, false);
  return board.plotPicture(picture);
}

// Sets the columns that have no default in the struct itself. Until plotPicture is filled, default
// rendering reports failure.
KindSwitchboard::KindSwitchboard()
    : caseCountChanged(AnswerFalseForCount),
      editCommand(EditCommandDefault),
      renderToPicture(RenderPictureByDefault),
      updateStateCode(NoTitleMarkCode),
      home(HomeDefault),
      selectSummaryStatistics(DoNothing),
      goToCase(MarkFrontRelationCase),
      commitBeforeClose(CommitAnswersTrue),
      frontEditable(FrontIsNotEditable),
      plotPicture(NoPicture) {}

KindSwitchboard& Switchboard() { return board; }
// Drops every filled row and upcall, so the owners must fill theirs again afterwards.
void ResetKindSwitchboard() { board = KindSwitchboard{}; }

void RecomputeByKind() { board.recompute.Lookup(Kind())(); }

bool CaseCountChangedByKind(int32_t caseCount) {
  return board.caseCountChanged.Lookup(Kind())(caseCount);
}

void ApplySelectorByKind() { board.applySelector.Lookup(Kind())(); }
void RedrawFrontPlotArea() { board.redrawPlotArea.Lookup(Kind())(); }

void EditCommandByKind(CommandWord command) {
  // The high half is dropped: 0x00030005 gives item 5.
  const int16_t item = static_cast<int16_t>(command & 0xFFFF);
  constexpr int16_t kPasteItem = 5;
  if (!HasCurrentWindowRecord() && item == kPasteItem) {
    board.pasteAsNewData();
    return;
  }
  board.editCommand.Lookup(Kind())(item);
}

bool RenderWindowToPicture(MemHandle* picture) {
  FlagScope forPicture(MutableGraphicsState().drawingForPicture, true);
  return board.renderToPicture.Lookup(Kind())(picture);
}

void ResetWindowStateByKind() { board.resetWindowState.Lookup(Kind())(); }

void ResetDocumentWindowStates() {
  const int32_t cells = GetCellSpaceState().cellCount;
  for (CellId id = 0; id < cells; ++id) {
    if (!IsObjectCell(id) || GetCellKind(id) != CellKind::KindIconObject) continue;
    // Kinds without a row are skipped, which saves making their windows current only to run the
    // do-nothing default.
    if (board.resetWindowState.Filled(GetCellSubtype(id))) {
      RunInObjectWindow(id, ResetWindowStateByKind);
    }
  }
}

uint16_t UpdateStateCodeByKind() { return board.updateStateCode.Lookup(Kind())(); }

void HideAxesByKind() { board.hideAxes.Lookup(Kind())(); }
void HideAxisNamesByKind() { board.hideAxisNames.Lookup(Kind())(); }
void PlotScaleByKind() { board.plotScale.Lookup(Kind())(); }
void ScaleToSelectedPointsByKind() { board.scaleToSelectedPoints.Lookup(Kind())(); }
void RotateAroundSelectionByKind() { board.rotateAroundSelection.Lookup(Kind())(); }
void HomeByKind() { board.home.Lookup(Kind())(); }

void SelectSummaryStatisticsByKind() {
  if (GetDocumentState().documentOpen && Kind() == kAnalysisWindowKind) {
    const uint16_t subkind = GetAnalysisSubkind(GetCurrentWindow());
    // Filled is tested because this column's own default does nothing; a plain lookup would never
    // reach the general selection below.
    if (board.selectSummaryStatistics.Filled(subkind)) {
      board.selectSummaryStatistics.Lookup(subkind)();
      return;
    }
  }
  board.generalSummarySelection();
}

void SetTopCaseByKind(int32_t caseNumber) { board.setTopCase.Lookup(Kind())(caseNumber); }
void SetCaseRowByKind(int32_t number) { board.setCaseRow.Lookup(Kind())(number); }
void GoToCaseByKind(int32_t caseNumber) { board.goToCase.Lookup(Kind())(caseNumber); }

bool IsFrontEditableKind() {
  const uint16_t kind = Kind();
  switch (kind) {
    // These kinds are answered before the board is consulted, so a frontEditable row for one of
    // them has no effect here.
    case 13: case 15: case 17: case 19: case 22: case 28: return true;
    default: return board.frontEditable.Lookup(kind)();
  }
}

CellId GetTargetObject() {
  const CellId object = GetCurrentWindow();
  constexpr uint16_t kTornOffTableSubkind = 18;
  if (WindowKindOfObject(object) != kAnalysisWindowKind ||
      GetAnalysisSubkind(object) != kTornOffTableSubkind) {
    return object;
  }
  int32_t held = kNoCell;
  // The held value is used only if it is an object cell; otherwise the table window itself is the
  // target.
  return GetProperty(object, kFirstArgumentKey, &held) && IsObjectCell(held) ? held : object;
}

void CaseFlagsChangedByKind(CellId window) {
  board.caseFlagsChanged.Lookup(WindowKindOfObject(window))(window);
}

namespace {
void RunCommit(bool* mayClose) {
  *mayClose = board.commitBeforeClose.Lookup(Kind())();
}
}  // namespace

bool CommitBeforeClose(CellId object) {
  // Kinds without a commit step return here, before any window is made current.
  if (!board.commitBeforeClose.Filled(WindowKindOfObject(object))) return true;
  bool mayClose = true;
  CallInObjectWindow(object, &mayClose, RunCommit);
  return mayClose;
}

void ToggleCurrentStateByte(int32_t offset) {
  const std::span<uint8_t> block = GetCurrentWindowState();
  if (offset < 0 || static_cast<size_t>(offset) >= block.size()) return;
  // A byte of 5 becomes 0, and the next toggle makes it 1. The span writes straight into the
  // window's state.
  block[static_cast<size_t>(offset)] = block[static_cast<size_t>(offset)] == 0 ? 1 : 0;
}

void RotatingPlotHideAxes() {
  ToggleCurrentStateByte(kAxesHiddenOffset);
  if (HasCurrentWindowRecord()) RedrawFrontPlotArea();
}

void RotatingPlotHideAxisNames() {
  ToggleCurrentStateByte(kAxisNamesHiddenOffset);
  if (HasCurrentWindowRecord()) RedrawFrontPlotArea();
}

void CountPlotHideAxes() {
  ToggleCurrentStateByte(kAxesHiddenOffset);
  InvalidateCurrentWindowContent();
}

void CountPlotHideAxisNames() {
  ToggleCurrentStateByte(kAxisNamesHiddenOffset);
  // The byte has already flipped by now; without a window record only the layout and redraw are
  // skipped.
  if (!HasCurrentWindowRecord()) return;
  NotifyCurrentContentSize();
  InvalidateCurrentWindowContent();
}

void StoreCurrentTitleMark() {
  // The record takes a signed value, so the no-mark code 65535 is stored as -1.
  SetWindowUpdateBox(GetCurrentWindow(), static_cast<int16_t>(UpdateStateCodeByKind()));
}

}  // namespace korvel
