#pragma once
// The window-kind switchboard: every question whose answer depends on the current window's
// kind beyond the window operations (platform/window_operations.h) and the store's tables
// by kind (store/object_kinds.h: object requests, computed objects, delivered values).
// Each routing column is a table by window kind (for the summary statistics, by analysis
// subkind) whose rows the kinds' owners fill at start-up (startup/switchboard_rows.cpp); a
// row nobody filled, and any kind outside the table, answers the column's default.

#include <cstdint>

#include "foundation/handles.h"
#include "foundation/hooks.h"
#include "platform/command_handlers.h"
#include "platform/window_operations.h"

namespace korvel {

inline constexpr size_t kAnalysisSubkindTableSize = 31;  // subkinds 0 to 30
template <typename Routine>
using SubkindTable = KindTable<Routine, kAnalysisSubkindTableSize>;

// The plot state-block bytes the axis commands toggle.
inline constexpr int32_t kAxesHiddenOffset = 15;
inline constexpr int32_t kAxisNamesHiddenOffset = 16;
// The title mark of a kind that shows none.
inline constexpr uint16_t kNoTitleMark = 65535;

using CaseCountRoutine = bool (*)(int32_t caseCount);
// The Edit item number (3 Cut, 4 Copy, 5 Paste, 6 Clear ...).
using EditItemRoutine = void (*)(int16_t item);
using PictureRoutine = bool (*)(MemHandle* picture);
using TitleMarkRoutine = uint16_t (*)();
using CaseRoutine = void (*)(int32_t caseNumber);
using CommitRoutine = bool (*)();
using FrontTestRoutine = bool (*)();
using WindowObjectKindRoutine = void (*)(CellId object);

struct KindSwitchboard {
  WindowKindTable<WindowRoutine> recompute{DoNothing};
  WindowKindTable<CaseCountRoutine> caseCountChanged;
  WindowKindTable<WindowRoutine> applySelector{DoNothing};
  WindowKindTable<WindowRoutine> redrawPlotArea{DoNothing};
  WindowKindTable<EditItemRoutine> editCommand;
  WindowKindTable<PictureRoutine> renderToPicture;
  WindowKindTable<TitleMarkRoutine> updateStateCode;
  WindowKindTable<WindowRoutine> hideAxes{DoNothing};
  WindowKindTable<WindowRoutine> hideAxisNames{DoNothing};
  WindowKindTable<WindowRoutine> plotScale{DoNothing};
  WindowKindTable<WindowRoutine> scaleToSelectedPoints{DoNothing};
  WindowKindTable<WindowRoutine> rotateAroundSelection{DoNothing};
  WindowKindTable<WindowRoutine> home;
  // Of a result window in front, by its subkind; the default is the general selection.
  SubkindTable<WindowRoutine> selectSummaryStatistics;
  WindowKindTable<WindowObjectKindRoutine> caseFlagsChanged{DoNothing<CellId>};
  WindowKindTable<CaseRoutine> setTopCase{DoNothing<int32_t>};
  WindowKindTable<CaseRoutine> setCaseRow{DoNothing<int32_t>};
  WindowKindTable<CaseRoutine> goToCase;
  // Run with the closing window current; the default closes without entering it.
  WindowKindTable<CommitRoutine> commitBeforeClose;
  // The kinds whose windows answer for themselves whether they are editable (25, 34).
  WindowKindTable<FrontTestRoutine> frontEditable;
  // Run in each window of a document just opened: what a kind keeps that must not outlive
  // a session (a layout's lock).
  WindowKindTable<WindowRoutine> resetWindowState{DoNothing};
  // What the defaults above reach in higher layers: the general summary-statistics
  // selection, the plots' rendering of a window into a picture, and the paste of the
  // clipboard as new data with no window in front.
  Upcall<void()> generalSummarySelection{DoNothing};
  Upcall<bool(MemHandle*)> plotPicture;
  Upcall<void()> pasteAsNewData{DoNothing};

  KindSwitchboard();
};

KindSwitchboard& Switchboard();
void ResetKindSwitchboard();

// The column defaults that do something.
bool AnswerFalseForCount(int32_t caseCount);
bool AnswerTrueForCount(int32_t caseCount);
// Copy of a kind with no edit routine of its own copies the window's picture to the
// clipboard; Cut and the rest do nothing.
void EditCommandDefault(int16_t item);
uint16_t NoTitleMarkCode();
uint16_t ZeroTitleMarkCode();
void HomeDefault();
bool CommitAnswersTrue();
bool FrontIsNotEditable();
bool RenderPictureByDefault(MemHandle* picture);

// The routing routines: each takes the current window's kind.
void RecomputeByKind();
bool CaseCountChangedByKind(int32_t caseCount);
void ApplySelectorByKind();
void RedrawFrontPlotArea();
// The command word's low half goes to the kind's routine.
void EditCommandByKind(CommandWord command);
// The drawing-for-a-picture flag is set while the kind's routine runs.
bool RenderWindowToPicture(MemHandle* picture);
void ResetWindowStateByKind();
// ResetWindowStateByKind in every window object of the document whose kind has a row.
void ResetDocumentWindowStates();
uint16_t UpdateStateCodeByKind();
void HideAxesByKind();
void HideAxisNamesByKind();
void PlotScaleByKind();
void ScaleToSelectedPointsByKind();
void RotateAroundSelectionByKind();
void HomeByKind();
// With a document open and a result window in front, by its subkind; otherwise the general
// selection.
void SelectSummaryStatisticsByKind();
void SetTopCaseByKind(int32_t caseNumber);
void SetCaseRowByKind(int32_t number);
void GoToCaseByKind(int32_t caseNumber);
// Front kinds 13, 15, 17, 19, 22 and 28; 25 and 34 ask their windows.
bool IsFrontEditableKind();

// The object commands apply to: the current window's, or for the torn-off linear-model
// table (a result window of subkind 18) the object in its -36 when it holds one.
CellId GetTargetObject();

// By the window object's own kind, not the current window's.
void CaseFlagsChangedByKind(CellId window);
// A kind with a commit step runs it with the object's window current, and the previous
// window returns; every other kind may close at once.
bool CommitBeforeClose(CellId object);

// For the current window of kinds 19, 23 and 27: the state byte is set to 1 when it was 0,
// else to 0. Nothing for a block too short to hold it.
void ToggleCurrentStateByte(int32_t offset);
// The rotating plot's axis toggles redraw its data area; the histogram's and the bar
// chart's invalidate their whole content, Hide Axis Names laying it out afresh first.
void RotatingPlotHideAxes();
void RotatingPlotHideAxisNames();
void CountPlotHideAxes();
void CountPlotHideAxisNames();

// The title mark of the current window's kind into its record.
void StoreCurrentTitleMark();

}  // namespace korvel
