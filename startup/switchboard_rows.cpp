/*
 * Fills the tables that route a question or a command to the routine for the window kind it
 * concerns. Constant tables pair groups of kinds with one routine each, and two functions copy
 * them into shared tables: one for the object requests, by window kind and by analysis subkind,
 * the other for the columns of the switchboard. Both go through Fill, which passes a constant
 * table to FillRows, where each row is spread over its kinds one at a time. ClearTablesAndHooks
 * empties the shared tables, so they have to be filled again before a later use.
 */
#include "startup/switchboard_rows.h"

#include <array>
#include <cstdint>
#include <span>

#include "analyses/analysis_requests.h"
#include "analyses/summary_statistics.h"
#include "desktop/corkboards.h"
#include "desktop/icon_window_passes.h"
#include "desktop/layout_drawing.h"
#include "desktop/layout_edit_commands.h"
#include "desktop/layout_view.h"
#include "desktop/layout_windows.h"
#include "desktop/paste_as_new_data.h"
#include "desktop/picture_windows.h"
#include "desktop/sliders.h"
#include "desktop/sockets.h"
#include "desktop/text_window_display.h"
#include "desktop/text_window_editing.h"
#include "desktop/variable_requests.h"
#include "desktop/variable_window_edit_commands.h"
#include "desktop/variable_window_opening.h"
#include "desktop/variable_window_scrolling.h"
#include "desktop/variable_window_selection.h"
#include "desktop/variable_window_typing.h"
#include "lang/formula_windows.h"
#include "platform/kind_requests.h"
#include "platform/kind_switchboard.h"
#include "platform/text_record_pictures.h"
#include "plots/display_case_flags.h"
#include "plots/plot_requests.h"
#include "plots/slider_window.h"
#include "plots/variable_table_window.h"
#include "store/object_kinds.h"
#include "store/window_update.h"

namespace korvel {

namespace {

// The kinds (or subkinds) that share one routine of a table, with the routine's owner; the
// list ends at the first 0. None: the owner is not built yet, and the default answers.
template <typename Routine>
struct Row {
  // The empty initialiser leaves unused places at 0, which is what ends a short list. A row holds
  // at most 12 kinds; a thirteenth does not compile, and the rest must go into a second row with
  // the same routine.
  std::array<uint16_t, 12> kinds{};
  Routine routine = nullptr;
};

template <typename Table, typename Routine>
void FillRows(Table& table, std::span<const Row<Routine>> rows) {
  for (const Row<Routine>& row : rows) {
    for (uint16_t kind : row.kinds) {
      // Kind 0 can therefore not have a row, and a 0 placed early would drop the kinds after it.
      // For {14, 15} the loop fills 14 and 15 and stops at the third place; a row with all 12
      // places taken ends with the array instead.
      if (kind == 0) break;
      // A null routine is passed on like any other and leaves the kind unfilled, so Lookup gives
      // the table's fallback for it.
      table.Fill(kind, row.routine);
    }
  }
}

// Taking the array by reference lets the compiler work out both the routine type and N, so a table
// can grow or shrink without a length to keep in step.
template <typename Table, typename Routine, size_t N>
void Fill(Table& table, const Row<Routine> (&rows)[N]) {
  FillRows<Table, Routine>(table, std::span<const Row<Routine>>(rows, N));
}

using R = Row<KindRoutine>;
// When a routine is ready, it replaces the null in the row, and the kinds move from unbuilt to
// bound in the matching test column, which otherwise fails.
constexpr KindRoutine kUnbuilt = nullptr;

// Kinds without a row stay on the default; between 10 and 35 these are 10, 11, 17, 30 and 32.
constexpr R kObjectRequests[] = {
    {{12}, AnswerCorkboardRequest},
    {{13}, AnswerNoteRequest},
    {{14, 15}, AnswerFormulaWindowRequest},
    {{16}, AnswerLinkRequest},
    {{18, 19, 22, 23, 26, 27, 29}, AnswerArgumentTitledRequest},
    {{20}, AnswerAnalysisRequest},
    {{21}, AnswerSocketRequest},
    {{24}, AnswerSideBySideRequest},
    {{25}, AnswerVariableRequest},
    {{28}, AnswerScratchPadRequest},
    {{31, 35}, AnswerArgumentTitleRequest},
    {{33}, AnswerPictureRequest},
    {{34}, AnswerSliderRequest},
};

// These numbers are analysis subkinds and have nothing to do with the window kinds above: 12 is
// AnswerSlideShowRequest here but AnswerCorkboardRequest in kObjectRequests.
constexpr R kAnalysisRequests[] = {
    {{1}, AnswerCorrelationRequest},
    {{5}, AnswerLinearModelRequest},
    {{9}, AnswerPlotInfoRequest},
    {{10}, AnswerCrossedResultRequest},
    {{12}, AnswerSlideShowRequest},
    {{13}, AnswerTestRequest},
    {{14}, AnswerEstimateRequest},
    {{16}, AnswerCommandViewRequest},
    {{22}, kUnbuilt},  // the linked result's value routine
    {{25}, AnswerRelationResultRequest},
};

using W = Row<WindowRoutine>;
constexpr WindowRoutine kUnbuiltWindow = nullptr;

constexpr W kRecompute[] = {
    {{14, 15}, RecomputeFormulaWindow},
    {{18}, ComputeVariableTable},
    {{19, 22, 23, 24, 26, 27}, kUnbuiltWindow},  // ComputePlotWindow
    {{20, 29}, kUnbuiltWindow},                  // the analyses' and the cluster tree's
    {{25}, RecomputeNumbersView},
    {{31}, RecomputeLayout},
};

constexpr Row<CaseCountRoutine> kCaseCountChanged[] = {
    {{19, 22, 23, 24, 26, 27}, nullptr},  // PlotCaseCountChanged
    {{29}, nullptr},                      // the cluster tree's
    {{20}, AnswerTrueForCount},
};

constexpr W kApplySelector[] = {
    {{19, 22, 24, 27, 29}, kUnbuiltWindow},  // ApplyFrontWindowCaseFlags
    {{23}, kUnbuiltWindow},                  // ApplyHistogramSelector
};

constexpr W kRedrawPlotArea[] = {
    {{18}, RedrawVariableTableArea},
    {{19, 22, 23, 24, 26, 27}, kUnbuiltWindow},  // RedrawPlotDataArea
    {{25}, RedrawVariableWindowData},
    {{29}, kUnbuiltWindow},                      // cluster tree
    {{34}, kUnbuiltWindow},                      // slider
};

constexpr Row<EditItemRoutine> kEditCommand[] = {
    {{10, 11}, IconWindowEditCommand},
    {{13, 14, 15, 17, 28}, TextWindowEditCommand},
    {{25}, VariableWindowEditItem},
    {{31}, LayoutEditCommand},
};

// Kind 17 shares the text routine in kEditCommand but has no row here, so it renders through the
// column's default.
constexpr Row<PictureRoutine> kRenderToPicture[] = {
    {{12}, CorkboardToPicture},
    {{13, 14, 15, 28}, RenderFrontTextToPicture},
    {{18}, VariableTableToPicture},
    {{20}, nullptr},              // result window
    {{31}, RenderLayoutToPicture},
    {{33}, PictureWindowToPicture},
};

// TitleMarkCode serves 15 kinds and a row has room for 12, so the list is split into 12 and 3.
// Kind 12 has its own routine, which is not the same as leaving it out: a kind without a row gets
// NoTitleMarkCode.
constexpr Row<TitleMarkRoutine> kUpdateStateCode[] = {
    {{12}, ZeroTitleMarkCode},
    {{14, 15, 18, 19, 20, 22, 23, 24, 25, 26, 27, 28}, TitleMarkCode},
    {{29, 31, 34}, TitleMarkCode},
};

constexpr W kHideAxes[] = {
    {{19}, RotatingPlotHideAxes},
    {{22}, kUnbuiltWindow},  // XYPlotHideAxes
    {{23, 27}, CountPlotHideAxes},
};

constexpr W kHideAxisNames[] = {
    {{19}, RotatingPlotHideAxisNames},
    {{22}, kUnbuiltWindow},  // XYPlotHideAxisNames
    {{23, 27}, CountPlotHideAxisNames},
};

constexpr W kPlotScale[] = {
    {{22, 23, 24}, kUnbuiltWindow},  // the plots' scale dialogs
    {{34}, ScaleSliderCommand},
};

constexpr W kScaleToSelectedPoints[] = {
    {{19, 22}, kUnbuiltWindow},  // PlotScaleToSelectedPoints
};

constexpr W kRotateAroundSelection[] = {
    {{19}, kUnbuiltWindow},  // RotateAroundSelection
};

constexpr W kHome[] = {
    {{22, 23, 24}, kUnbuiltWindow},  // PlotHome
};

// By analysis subkind: Reports, Reports Multiple and Reports Multivariate.
constexpr W kSelectSummaryStatistics[] = {
    {{15, 21, 23}, kUnbuiltWindow},
};

constexpr Row<WindowObjectKindRoutine> kCaseFlagsChanged[] = {
    {{18}, DisplayCaseFlagsReaction},
    {{19, 23, 24, 27, 29}, nullptr},  // DisplayCaseFlagsReaction
    {{22}, nullptr},                  // XYPlotCaseFlagsReaction
    {{25}, VariableWindowCaseFlagsChanged},
    {{26}, nullptr},                  // PieChartCaseFlagsReaction
};

constexpr Row<CaseRoutine> kSetTopCase[] = {
    {{25}, ApplyFirstVisibleLine},
};

constexpr Row<CaseRoutine> kSetCaseRow[] = {
    {{25}, FinishCaseOperationInWindow},
};

constexpr Row<CaseRoutine> kGoToCase[] = {
    {{25}, GoToVariableWindowCase},
};

// The text kinds are the same five as in kEditCommand, so a change to one list calls for a look at
// the other.
constexpr Row<CommitRoutine> kCommitBeforeClose[] = {
    {{11}, nullptr},                 // the folder ends its editing
    {{13, 14, 15, 17, 28}, CommitTextWindow},
    {{25}, CommitVariableBeforeClose},
    {{31}, CommitLayout},
    {{34}, CommitSlider},
};

constexpr W kResetWindowState[] = {
    {{19, 22, 23, 24, 26, 27, 29}, kUnbuiltWindow},  // the plots' own
    {{31}, UnlockLayout},
};

constexpr Row<FrontTestRoutine> kFrontEditable[] = {
    {{25}, VariableFrontEditable},
    {{34}, nullptr},  // the slider's
};

}  // namespace

// The two tables are keyed by different numbers but hold the same routine type, so the compiler
// would accept them swapped.
void FillObjectRequestRows() {
  Fill(ObjectRequestByKind(), kObjectRequests);
  Fill(AnalysisRequestBySubkind(), kAnalysisRequests);
}

// Many columns share a routine type, such as setTopCase, setCaseRow and goToCase, so a table
// passed to the wrong column still compiles; the column tests are what notice it. No kind stands
// twice in one table, so the order of the rows does not matter.
void FillSwitchboardRows() {
  KindSwitchboard& board = Switchboard();
  Fill(board.recompute, kRecompute);
  Fill(board.caseCountChanged, kCaseCountChanged);
  Fill(board.applySelector, kApplySelector);
  Fill(board.redrawPlotArea, kRedrawPlotArea);
  Fill(board.editCommand, kEditCommand);
  Fill(board.renderToPicture, kRenderToPicture);
  Fill(board.updateStateCode, kUpdateStateCode);
  Fill(board.hideAxes, kHideAxes);
  Fill(board.hideAxisNames, kHideAxisNames);
  Fill(board.plotScale, kPlotScale);
  Fill(board.scaleToSelectedPoints, kScaleToSelectedPoints);
  Fill(board.rotateAroundSelection, kRotateAroundSelection);
  Fill(board.home, kHome);
  Fill(board.selectSummaryStatistics, kSelectSummaryStatistics);
  Fill(board.caseFlagsChanged, kCaseFlagsChanged);
  Fill(board.setTopCase, kSetTopCase);
  Fill(board.setCaseRow, kSetCaseRow);
  Fill(board.goToCase, kGoToCase);
  Fill(board.commitBeforeClose, kCommitBeforeClose);
  Fill(board.frontEditable, kFrontEditable);
  Fill(board.resetWindowState, kResetWindowState);
  // These three are single hooks, not columns: each holds one routine and is set directly, with no
  // kind to look up.
  board.generalSummarySelection.Set(SelectSummaryStatisticsDialog);
  board.plotPicture.Set(RenderPlotWindowToPicture);
  board.pasteAsNewData.Set(PasteAsNewData);
}

}  // namespace korvel
