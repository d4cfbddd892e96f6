/*
 * Checks the routing tables kind by kind against lists written out by hand. Each test describes a
 * column as the kinds bound to a routine and the kinds still waiting for one, and ExpectColumn
 * compares that with what the table answers, including for kinds that neither list names. Same and
 * Join only help to build the bound lists. The fixture resets the modules around each test, which
 * also refills the tables, and the last test empties them to check the clearing at shut-down. A
 * change to a row in the switchboard needs the same change here.
 */
#include "startup/switchboard_rows.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "analyses/analysis_requests.h"
#include "analyses/summary_statistics.h"
#include "desktop/corkboards.h"
#include "desktop/picture_windows.h"
#include "desktop/icon_window_passes.h"
#include "desktop/layout_drawing.h"
#include "desktop/layout_edit_commands.h"
#include "desktop/layout_view.h"
#include "desktop/layout_windows.h"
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
#include "startup/wiring.h"
#include "store/object_kinds.h"
#include "store/window_update.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

// One routing column as the switchboard's tables give it: the rows bound to their owners'
// routines, and the rows left to owners not built yet, listed by owner. Every other kind of
// 0 to 40 and 0xFFFF answers the column's default.
template <typename Routine>
struct Column {
  // Holds one entry per kind, so a routine shared by several kinds is repeated for each of them.
  std::map<int64_t, Routine> bound;
  // The owner's name serves only the failure message; the kinds are what is checked.
  std::map<std::string, std::set<int64_t>> unbuilt;  // owner -> kinds
};

// Makes two passes: the first requires that the waiting kinds have no routine, the second looks up
// every kind in the range and compares the answer. A bound kind above last, other than 0xFFFF,
// would not be looked up at all, so last has to reach the highest kind listed.
template <typename Table, typename Routine>
void ExpectColumn(const Table& table, const Column<Routine>& column, const char* name,
                  int64_t last = 40) {
  std::set<int64_t> kinds;
  for (int64_t kind = 0; kind <= last; ++kind) kinds.insert(kind);
  // This is the largest value a 16-bit kind can have, far above any row, so it shows that a lookup
  // well out of range also gives the default. With last at 40 the pass covers 42 kinds: 0 to 40
  // and this one.
  kinds.insert(0xFFFF);
  std::set<int64_t> unbuilt;
  for (const auto& [owner, rows] : column.unbuilt) {
    for (int64_t kind : rows) {
      unbuilt.insert(kind);
      // Lookup alone could not tell an empty row from one bound to the fallback routine itself, so
      // Filled is asked as well. This fails as soon as a waiting row gets its routine, which is
      // the sign to move the kind to bound.
      EXPECT_FALSE(table.Filled(kind)) << name << " row " << kind << " of " << owner
                                       << " is bound before its owner is built";
    }
  }
  for (int64_t kind : kinds) {
    const auto bound = column.bound.find(kind);
    if (bound != column.bound.end()) {
      EXPECT_EQ(table.Lookup(kind), bound->second) << name << " row " << kind;
      // Guards the lists themselves: a kind in both would ask for a routine and for an empty row
      // at once.
      EXPECT_EQ(unbuilt.count(kind), 0U) << name << " row " << kind << " listed twice";
    } else {
      // Waiting kinds come here too, since they are not in bound. The comparison is with the
      // table's own fallback, so it does not tell which routine that is; the tests that care
      // compare Fallback() by name.
      EXPECT_EQ(table.Lookup(kind), table.Fallback()) << name << " row " << kind;
    }
  }
}

// The callers name Routine explicitly, which makes the map's value type that of the column.
template <typename Routine>
std::map<int64_t, Routine> Same(std::initializer_list<int64_t> kinds, Routine routine) {
  std::map<int64_t, Routine> rows;
  for (int64_t kind : kinds) rows[kind] = routine;
  return rows;
}

// The first map is taken by value, so the caller's copy stays as it was. insert does not
// overwrite, so for a kind in both maps the routine from the first one is kept. The second
// argument may be a plain braced list, because Routine is then deduced from the first alone.
template <typename Routine>
std::map<int64_t, Routine> Join(std::map<int64_t, Routine> a, const std::map<int64_t, Routine>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// The reset before a test fills the tables it reads. The one after it matters most for the test
// that clears them, since tables are shared by the whole process and later tests would find them
// empty.
class SwitchboardRows : public testing::Test {
 protected:
  void SetUp() override { ResetAllModulesForTest(); }
  void TearDown() override { ResetAllModulesForTest(); }
};

TEST_F(SwitchboardRows, ObjectRequestsByKind) {
  std::map<int64_t, KindRoutine> bound = {
      {12, AnswerCorkboardRequest}, {13, AnswerNoteRequest},
      {14, AnswerFormulaWindowRequest}, {15, AnswerFormulaWindowRequest},
      {16, AnswerLinkRequest},      {20, AnswerAnalysisRequest},
      {24, AnswerSideBySideRequest}, {28, AnswerScratchPadRequest},
      {31, AnswerArgumentTitleRequest}, {35, AnswerArgumentTitleRequest},
      {33, AnswerPictureRequest},   {34, AnswerSliderRequest},
      {25, AnswerVariableRequest},  {21, AnswerSocketRequest}};
  // The 14 kinds above and these 7 make 21 bound kinds, so the other 21 of the 42 looked up must
  // give the default.
  bound = Join(bound, Same<KindRoutine>({18, 19, 22, 23, 26, 27, 29}, AnswerArgumentTitledRequest));
  ExpectColumn(ObjectRequestByKind(), Column<KindRoutine>{bound, {}},
               "object requests");
}

TEST_F(SwitchboardRows, AnalysisRequestsBySubkind) {
  const std::map<int64_t, KindRoutine> bound = {
      {1, AnswerCorrelationRequest}, {5, AnswerLinearModelRequest},
      {9, AnswerPlotInfoRequest},    {10, AnswerCrossedResultRequest},
      {12, AnswerSlideShowRequest},  {13, AnswerTestRequest},
      {14, AnswerEstimateRequest},   {16, AnswerCommandViewRequest},
      {25, AnswerRelationResultRequest}};
  // Subkinds are walked only to 30, which still covers the highest one listed, 25. That makes 32
  // lookups, of which 9 are bound and 23, with subkind 22 among them, give the default.
  ExpectColumn(AnalysisRequestBySubkind(),
               Column<KindRoutine>{bound, {{"linked result value", {22}}}},
               "analysis requests", 30);
  // The default here is the routine that seven window kinds have as a bound row in the other
  // table, so an unlisted subkind still gets a real answer.
  EXPECT_EQ(AnalysisRequestBySubkind().Fallback(), AnswerArgumentTitledRequest);
}

TEST_F(SwitchboardRows, RoutingByTheCurrentKind) {
  const KindSwitchboard& board = Switchboard();
  // Five kinds are bound and eight are waiting; the waiting ones must be unfilled and answer the
  // fallback like any unlisted kind.
  ExpectColumn(board.recompute,
               Column<WindowRoutine>{{{14, RecomputeFormulaWindow},
                                      {15, RecomputeFormulaWindow},
                                      {18, ComputeVariableTable},
                                      {25, RecomputeNumbersView},
                                      {31, RecomputeLayout}},
                                     {{"plots", {19, 22, 23, 24, 26, 27}},
                                      {"analyses", {20, 29}}}},
               "recompute");
  ExpectColumn(board.caseCountChanged,
               Column<CaseCountRoutine>{{{20, AnswerTrueForCount}},
                                        {{"plots", {19, 22, 23, 24, 26, 27}},
                                         {"cluster tree", {29}}}},
               "case count changed");
  EXPECT_EQ(board.caseCountChanged.Fallback(), AnswerFalseForCount);
  // Nothing is bound, so all 42 lookups must give the fallback, while the six listed kinds must
  // also be unfilled.
  ExpectColumn(board.applySelector,
               Column<WindowRoutine>{{}, {{"case flags", {19, 22, 24, 27, 29}},
                                          {"histogram", {23}}}},
               "apply selector");
  ExpectColumn(board.redrawPlotArea,
               Column<WindowRoutine>{{{18, RedrawVariableTableArea}, {25, RedrawVariableWindowData}},
                                     {{"plots", {19, 22, 23, 24, 26, 27}},
                                      {"cluster tree", {29}},
                                      {"sliders", {34}}}},
               "redraw plot area");
  // Same gives five text kinds and the braced list adds four others, nine bound kinds in all. No
  // kind is in both, so Join drops nothing.
  ExpectColumn(board.editCommand,
               Column<EditItemRoutine>{Join(Same<EditItemRoutine>({13, 14, 15, 17, 28},
                                                                  TextWindowEditCommand),
                                            {{10, IconWindowEditCommand},
                                             {11, IconWindowEditCommand},
                                             {25, VariableWindowEditItem},
                                             {31, LayoutEditCommand}}),
                                       {}},
               "edit commands");
  EXPECT_EQ(board.editCommand.Fallback(), EditCommandDefault);
  ExpectColumn(board.renderToPicture,
               Column<PictureRoutine>{{{12, CorkboardToPicture},
                                       {13, RenderFrontTextToPicture},
                                       {14, RenderFrontTextToPicture},
                                       {15, RenderFrontTextToPicture},
                                       {18, VariableTableToPicture},
                                       {28, RenderFrontTextToPicture},
                                       {31, RenderLayoutToPicture},
                                       {33, PictureWindowToPicture}},
                                      {{"analyses", {20}}}},
               "render to picture");
  EXPECT_EQ(board.renderToPicture.Fallback(), RenderPictureByDefault);
  // The 15 kinds sharing TitleMarkCode are one list here, although the switchboard needs two rows
  // for them.
  ExpectColumn(board.updateStateCode,
               Column<TitleMarkRoutine>{
                   Join(Same<TitleMarkRoutine>({14, 15, 18, 19, 20, 22, 23, 24, 25, 26, 27, 28,
                                                29, 31, 34},
                                               TitleMarkCode),
                        {{12, ZeroTitleMarkCode}}),
                   {}},
               "update state code");
  EXPECT_EQ(board.updateStateCode.Fallback(), NoTitleMarkCode);
}

TEST_F(SwitchboardRows, PlotCommandsByKind) {
  const KindSwitchboard& board = Switchboard();
  ExpectColumn(board.hideAxes,
               Column<WindowRoutine>{{{19, RotatingPlotHideAxes},
                                      {23, CountPlotHideAxes},
                                      {27, CountPlotHideAxes}},
                                     {{"XY plot", {22}}}},
               "hide axes");
  ExpectColumn(board.hideAxisNames,
               Column<WindowRoutine>{{{19, RotatingPlotHideAxisNames},
                                      {23, CountPlotHideAxisNames},
                                      {27, CountPlotHideAxisNames}},
                                     {{"XY plot", {22}}}},
               "hide axis names");
  ExpectColumn(board.plotScale,
               Column<WindowRoutine>{{{34, ScaleSliderCommand}}, {{"plots", {22, 23, 24}}}},
               "plot scale");
  ExpectColumn(board.scaleToSelectedPoints,
               Column<WindowRoutine>{{}, {{"plots", {19, 22}}}}, "scale to selected points");
  ExpectColumn(board.rotateAroundSelection,
               Column<WindowRoutine>{{}, {{"rotating plot", {19}}}}, "rotate around selection");
  ExpectColumn(board.home, Column<WindowRoutine>{{}, {{"plots", {22, 23, 24}}}}, "home");
  EXPECT_EQ(board.home.Fallback(), HomeDefault);
  // This column is keyed by analysis subkind, hence the range to 30; 15, 21 and 23 are not window
  // kinds here.
  ExpectColumn(board.selectSummaryStatistics,
               Column<WindowRoutine>{{}, {{"reports", {15, 21, 23}}}},
               "select summary statistics", 30);
  // The hooks have no kinds, so Get is compared directly with the routine that FillSwitchboardRows
  // sets.
  EXPECT_EQ(board.generalSummarySelection.Get(), SelectSummaryStatisticsDialog);
  EXPECT_EQ(board.plotPicture.Get(), RenderPlotWindowToPicture);
  EXPECT_TRUE(board.pasteAsNewData.Wired());  // the paste as new data
}

TEST_F(SwitchboardRows, BroadcastsAndTheCommitBeforeClose) {
  const KindSwitchboard& board = Switchboard();
  ExpectColumn(board.caseFlagsChanged,
               Column<WindowObjectKindRoutine>{{{18, DisplayCaseFlagsReaction},
                                                {25, VariableWindowCaseFlagsChanged}},
                                               {{"displays", {19, 23, 24, 27, 29}},
                                                {"XY plot", {22}},
                                                {"pie chart", {26}}}},
               "case flags changed");
  // This column and the next two take the same type of routine and bind only kind 25, so comparing
  // the routine itself is what would show two of them exchanged.
  ExpectColumn(board.setTopCase, Column<CaseRoutine>{{{25, ApplyFirstVisibleLine}}, {}},
               "set top case");
  ExpectColumn(board.setCaseRow, Column<CaseRoutine>{{{25, FinishCaseOperationInWindow}}, {}},
               "set case row");
  ExpectColumn(board.goToCase, Column<CaseRoutine>{{{25, GoToVariableWindowCase}}, {}},
               "go to case");
  ExpectColumn(board.commitBeforeClose,
               Column<CommitRoutine>{Join(Same<CommitRoutine>({13, 14, 15, 17, 28},
                                                              CommitTextWindow),
                                          {{25, CommitVariableBeforeClose}, {31, CommitLayout},
                                           {34, CommitSlider}}),
                                     {{"folders", {11}}}},
               "commit before close");
  // Kind 11 is still waiting, so this is also the routine it gets.
  EXPECT_EQ(board.commitBeforeClose.Fallback(), CommitAnswersTrue);
  ExpectColumn(board.frontEditable,
               Column<FrontTestRoutine>{{{25, VariableFrontEditable}}, {{"sliders", {34}}}},
               "front editable");
  ExpectColumn(board.resetWindowState,
               Column<WindowRoutine>{{{31, UnlockLayout}},
                                     {{"plots", {19, 22, 23, 24, 26, 27, 29}}}},
               "reset window state");
}

// The store's tables that the switchboard's columns share: delivered values and the
// formulas compiled by kind.
TEST_F(SwitchboardRows, TheStoresColumnsByKind) {
  // FillSwitchboardRows does not fill this table. The test passes only because the fixture's reset
  // runs the wiring of the other modules as well.
  ExpectColumn(ValueReceiverByKind(),
               Column<KindRoutine>{Join(Same<KindRoutine>({14, 15}, DeliverValueToFormulaWindow),
                                        {{21, DeliverToSocket},
                                         {25, DeliverVariableValue},
                                         {34, DeliverValueToSlider}}),
                                   {}},
               "deliver value");
}

// Fills the tables before clearing them, since finding them empty would prove nothing if they had
// never been filled. The same clearing call is the last step of ShutDown.
TEST_F(SwitchboardRows, ShutDownEmptiesEveryColumn) {
  ResetAllModulesForTest();
  ClearTablesAndHooks();
  const KindSwitchboard& board = Switchboard();
  // Kind 23, for one, has a bound row in hideAxes, updateStateCode and the object requests before
  // the clearing, so the loop does meet rows that had to be removed.
  for (int64_t kind = 0; kind <= 40; ++kind) {
    EXPECT_FALSE(board.hideAxes.Filled(kind)) << kind;
    EXPECT_FALSE(board.updateStateCode.Filled(kind)) << kind;
    EXPECT_FALSE(board.caseCountChanged.Filled(kind)) << kind;
    EXPECT_FALSE(ObjectRequestByKind().Filled(kind)) << kind;
    EXPECT_FALSE(AnalysisRequestBySubkind().Filled(kind)) << kind;
  }
  // Hooks are not part of any column, so the loop above does not reach them and they are asked
  // separately.
  EXPECT_FALSE(board.generalSummarySelection.Wired());
  EXPECT_FALSE(TitleMarkRefresher().Wired());
}

}  // namespace
}  // namespace korvel
