/*
 * Makes a datafile holding the relation "data" with heights and weights, then replays a session of
 * sorting and ranking on it with clicks, menu commands and scripted dialogs. MakeAndSave runs in a
 * program run of its own; RunSortRankProgramScenario starts another on the saved file and plays
 * the acts of kActs in order. The acts find their targets by name at the time they run, since
 * sorting creates new relations whose members repeat the names of the old ones. Points pressed go
 * to the caller's record through the file-level pointer pressed.
 */
#include "testing/sort_rank_program_scenario.h"

#include <iterator>
#include <string>
#include <vector>

#include "desktop/document_objects.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_windows.h"
#include "desktop/variable_relations.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/window_closing.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "store/document.h"
#include "store/front_window.h"
#include "store/object_names.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"

namespace korvel {

namespace {

constexpr PixelRect kFolderRect{40, 20, 150, 250};
// Heights with ties, and the weights they carry.
const std::vector<std::string> kHeights = {"64", "70", "58", "70", "66", "61",
                                           "58", "73", "64", "68", "59", "70"};
// Paired with kHeights by position, so the first case is 64 with 140. The relation is sized from
// kHeights alone, so both lists must keep the same length, here 12.
const std::vector<std::string> kWeights = {"140", "172", "118", "165", "151", "125",
                                           "121", "190", "133", "160", "119", "178"};

// Points to the caller's record during a run and is null otherwise; Note is the one place that
// writes through it.
SortRankProgramPoints* pressed = nullptr;

void MakeAndSave() {
  CloseAllWindows();
  const CellId relation = RelationObjectForTest(static_cast<int32_t>(kHeights.size()));
  CellId desktop = kNoCell;
  // Without a root folder the function leaves before the save, as it also does below when a
  // variable cannot be made.
  if (!GetRoleObject(kRootFolderRole, &desktop)) return;
  // The click acts look the relation up by this name, so the two must change together.
  NameNewObject(relation, fixtures::Counted("data"));
  MoveObjectToFolder(relation, desktop);
  if (MemberOfItemsForTest(relation, "height", kHeights) == kNoCell ||
      MemberOfItemsForTest(relation, "weight", kWeights) == kNoCell) {
    return;
  }
  // The folder's rectangle is set before its window opens, and the save comes last, so the
  // datafile holds the folder as open and reopens it at the next start.
  SetSavedObjectViewRect(relation, kFolderRect);
  OpenOrSelectObjectWindow(relation, true);
  SaveScenarioDatafile();
}

// The relation named so, and its member named so; kNoCell when there is none.
CellId RelationNamed(const std::string& name, bool sorted) {
  // Names alone do not settle it: after the first sort, "height" names a relation as well as
  // variables. The first object that passes the tests below is taken.
  for (const CellId object : DocumentObjects()) {
    if (NameOfObjectForTest(object) != name) continue;
    const std::vector<CellId> members = RelationMembers(object);
    // A namesake without members is passed over.
    if (members.empty()) continue;
    // The sorted relation is the one that holds "Unsort Indices".
    bool holdsUnsort = false;
    for (const CellId member : members) {
      holdsUnsort = holdsUnsort || NameOfObjectForTest(member) == "Unsort Indices";
    }
    // With sorted false this picks a relation that lacks "Unsort Indices", and with true one that
    // holds it.
    if (holdsUnsort == sorted) return object;
  }
  return kNoCell;
}

CellId MemberNamed(CellId relation, const std::string& name) {
  // Lets callers nest the two lookups: a relation that was not found becomes a member that was not
  // found.
  if (relation == kNoCell) return kNoCell;
  for (const CellId member : RelationMembers(relation)) {
    if (NameOfObjectForTest(member) == name) return member;
  }
  return kNoCell;
}

// The pointer to member says which field to fill, so the click helpers serve all four points.
void Note(PixelPoint SortRankProgramPoints::*point, const PixelPoint& at) {
  if (pressed != nullptr) pressed->*point = at;
}

void Click(PixelPoint SortRankProgramPoints::*point, CellId object, bool control) {
  const PixelPoint at = ShownIconMiddle(object);
  // The point is noted before the test, so an icon that is not shown leaves h 0 in the record and
  // no click is queued.
  Note(point, at);
  if (at.h == 0) return;
  if (control) {
    QueueControlClick(at.h, at.v);
  } else {
    QueueLeftClick(at.h, at.v);
  }
}

void DoubleClick(PixelPoint SortRankProgramPoints::*point, CellId object) {
  const PixelPoint at = ShownIconMiddle(object);
  Note(point, at);
  if (at.h == 0) return;
  // Two left clicks queued at the same point make the double click.
  QueueLeftClick(at.h, at.v);
  QueueLeftClick(at.h, at.v);
}

void Reopened() {}
// Height is clicked first and becomes the Y that Sort sorts on; the Control-click then adds weight
// as a carried X without dropping height.
void ClickHeight() {
  Click(&SortRankProgramPoints::height, MemberNamed(RelationNamed("data", false), "height"),
        false);
}
void ControlClickWeight() {
  Click(&SortRankProgramPoints::weight, MemberNamed(RelationNamed("data", false), "weight"),
        true);
}
// Serves two steps and works on the current selection: first height with weight, later
// Rank:height, which Rank leaves selected alone. The new relation takes the name of the variable
// sorted on.
void Sort() { QueueMenuCommand(kSortCommand); }
void OpenSortedHeight() {
  // Asks for the sorted relation, because "data" has a member called height too.
  DoubleClick(&SortRankProgramPoints::sortedHeight,
              MemberNamed(RelationNamed("height", true), "height"));
}
void OpenSortedRank() {
  DoubleClick(&SortRankProgramPoints::sortedRank,
              MemberNamed(RelationNamed("Rank:height", true), "Rank:height"));
}
void Rank() { QueueMenuCommand(kRankCommand); }
void SortingOptions() {
  // The answers are scripted before the command is queued, so they are ready when the dialog
  // opens. Enter stands for OK.
  os::Headless().Dialogs().Script(
      kSortingOptionsTemplate,
      {os::DialogAction::Click(kSortDescendingButton), os::DialogAction::Enter()});
  QueueMenuCommand(kSortingOptionsCommand);
}
void RankingOptions() {
  os::Headless().Dialogs().Script(
      kRankingOptionsTemplate,
      {os::DialogAction::Click(kRankTiesInOrderButton), os::DialogAction::Enter()});
  QueueMenuCommand(kRankingOptionsCommand);
}

constexpr SortRankProgramStep kSteps[] = {
    {"sort_rank_program_01_reopened",
     "Korvel started on a datafile that reopens the folder of the relation data with its "
     "variables height and weight"},
    {"sort_rank_program_02_height", "a click on height: its icon selected"},
    {"sort_rank_program_03_weight", "then a Control-click on weight: both selected"},
    {"sort_rank_program_04_sorted",
     "then Manip > Sort on Y, Carry X's: the folder of the new relation height opens with "
     "height, weight and Unsort Indices"},
    {"sort_rank_program_05_sorted_height",
     "a double click on its height: the variable window shows the cases in ascending order"},
    {"sort_rank_program_06_ranked",
     "then Manip > Rank: Rank:height made in the sorted relation and selected alone"},
    {"sort_rank_program_07_sorting_options",
     "Manip > Manipulation Options > Sorting Options..., Descending and OK: nothing redrawn"},
    {"sort_rank_program_08_ranking_options",
     "Manip > Manipulation Options > Ranking Options..., ties in original order and OK"},
    {"sort_rank_program_09_sorted_descending",
     "Manip > Sort on Y, Carry X's again: the relation Rank:height, sorted descending, opens"},
    {"sort_rank_program_10_descending_ranks",
     "a double click on its Rank:height: the ranks from 12 down, tied ones averaged"},
};
// Pictures and acts are matched by position, so both arrays are held to the same step count.
static_assert(std::size(kSteps) == kSortRankProgramStepCount);
// Rank comes before RankingOptions, so Rank:height keeps averaged ties: the three heights of 70
// fill places 9, 10 and 11 and each gets 10. SortingOptions comes before the second Sort, which
// makes that one descending, from rank 12 for height 73.
constexpr ScenarioStep kActs[] = {Reopened, ClickHeight,    ControlClickWeight,
                                  Sort,     OpenSortedHeight, Rank,
                                  SortingOptions, RankingOptions, Sort,
                                  OpenSortedRank};
static_assert(std::size(kActs) == kSortRankProgramStepCount);

}  // namespace

bool WriteSortRankDatafile(const std::string& path) {
  constexpr ScenarioStep kMake[] = {MakeAndSave};
  return WriteScenarioDatafile(path, kSortRankProgramWidth, kSortRankProgramHeight, kMake);
}

std::span<const SortRankProgramStep> SortRankProgramSteps() { return kSteps; }

os::Surface RunSortRankProgramScenario(const std::string& datafile, size_t steps,
                                       SortRankProgramPoints* points) {
  // Set for this run only and cleared after it, so the acts cannot write to a record that has
  // gone.
  pressed = points;
  os::Surface taken = RunProgramScenario(kSortRankProgramWidth, kSortRankProgramHeight, kActs,
                                         steps, {datafile});
  pressed = nullptr;
  return taken;
}

}  // namespace korvel
