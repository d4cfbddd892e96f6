/*
 * Builds a datafile holding a relation with two text variables, then replays a user's steps on it:
 * two icon picks, a menu command and a scroll arrow press. Writing and replaying are separate
 * program runs, so the replay finds its objects again by name and its windows through the open
 * window records. Each act works out its point from the state the acts before it left, which makes
 * their order matter. The points go to the caller through a file-level pointer, because acts take
 * no arguments.
 */
#include "testing/variable_table_program_scenario.h"

#include <iterator>
#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/icon_geometry.h"
#include "desktop/variable_relations.h"
#include "desktop/variable_tables/variable_table_state.h"
#include "platform/floating_palettes.h"
#include "platform/window_closing.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "platform/window_records.h"
#include "store/document.h"
#include "store/front_window.h"
#include "store/object_kinds.h"
#include "store/object_names.h"
#include "store/role_slots.h"
#include "store/text_vectors.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"
#include "testing/window_manager_for_test.h"

namespace korvel {

namespace {

constexpr int32_t kCases = 12;
constexpr PixelRect kFolderRect{40, 20, 140, 260};
// The horizontal bar's right arrow, from the window's bottom right: the bar ends 14 pixels
// short of the right edge, its arrows are 13 pixels square.
constexpr int32_t kArrowFromRight = 14 + 6;
// The middle of a 13-pixel arrow is 6 pixels in from its edge; the horizontal offset adds the 14
// pixels the bar stops short.
constexpr int32_t kArrowFromBottom = 6;

// Set only while RunVariableTableProgramScenario runs; null means the caller wants no points.
VariableTableProgramPoints* pressed = nullptr;

// Item i reads 100 + i * scale, so scale 3 gives "100", "103" up to "133" for the 12 cases.
// Returns kNoCell when the text or the variable can't be made.
CellId Variable(CellId relation, const char* name, int32_t scale) {
  std::vector<uint8_t> characters;
  std::vector<int32_t> ends;
  for (int32_t i = 0; i < kCases; ++i) {
    const std::string item = std::to_string(100 + i * scale);
    characters.insert(characters.end(), item.begin(), item.end());
    // Ends are running totals over the joined characters: 3, 6, 9 and so on, as each item here has
    // three digits.
    ends.push_back(static_cast<int32_t>(characters.size()));
  }
  TextVector text;
  CellId variable = kNoCell;
  if (!NewTextVectorFromParts(characters, ends, &text) ||
      !MakeVariableFromText(relation, text, fixtures::Counted(name), &variable)) {
    return kNoCell;
  }
  return variable;
}

// An early return skips the save, so a half-made relation is never written.
void MakeAndSave() {
  CloseAllWindows();
  const CellId relation = RelationObjectForTest(kCases);
  CellId desktop = kNoCell;
  if (!GetRoleObject(kRootFolderRole, &desktop)) return;
  NameNewObject(relation, fixtures::Counted("data"));
  MoveObjectToFolder(relation, desktop);
  if (Variable(relation, "height", 3) == kNoCell || Variable(relation, "weight", 7) == kNoCell) {
    return;
  }
  // The rect is stored before the window opens, unlike the variable window scenario, which sizes
  // its window after opening.
  SetSavedObjectViewRect(relation, kFolderRect);
  OpenOrSelectObjectWindow(relation, true);
  SaveScenarioDatafile();
}

// Searches cell ids upwards and returns the first object with the name, so names must be unique in
// the datafile for the steps to hit the right icon.
CellId Named(const std::string& name) {
  for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
    if (IsObjectCell(id) && NameOfObjectForTest(id) == name) return id;
  }
  return kNoCell;
}

PixelPoint IconPoint(const char* name) {
  CellId window = kNoCell;
  PixelRect picture;
  const CellId icon = Named(name);
  WindowRecordId record = kNoWindowRecord;
  // The order of the tests matters: FindIconPicture fills in the window that GetObjectWindowRecord
  // then looks up.
  if (icon == kNoCell || !FindIconPicture(icon, &window, &picture) ||
      !GetObjectWindowRecord(window, &record) || WindowRecordOf(record) == nullptr) {
    return PixelPoint{};
  }
  const PixelRect content = WindowRecordOf(record)->rect;
  // The picture is relative to the window's content, so the content's origin is added. With
  // content.top 40 and a picture from 10 to 42, v is 40 + 26 = 66.
  return PixelPoint{static_cast<int16_t>(content.top + (picture.top + picture.bottom) / 2),
                    static_cast<int16_t>(content.left + (picture.left + picture.right) / 2)};
}

// Takes the first document-layer window whose owner is a variable table; an empty rect tells
// PressRightArrow there is none.
PixelRect TableContent() {
  for (WindowRecordId record : ListRecordsForTest()) {
    const OpenWindowRecord* open = WindowRecordOf(record);
    if (open->layer == kDocumentLayer && WindowKindOfObject(open->owner) == kVariableTableKind) {
      return open->rect;
    }
  }
  return PixelRect{};
}

// The member pointer lets one function fill whichever of the three points a step names.
void Note(PixelPoint VariableTableProgramPoints::*point, const PixelPoint& at) {
  if (pressed != nullptr) pressed->*point = at;
}

// Does nothing, so the first picture shows the datafile just as it reopened.
void Reopened() {}
void ClickFirst() {
  const PixelPoint at = IconPoint("height");
  Note(&VariableTableProgramPoints::firstIcon, at);
  // IconPoint gives {0, 0} for an icon it can't find; that is noted, but no click is queued.
  if (at.h != 0) QueueLeftClick(at.h, at.v);
}
void ControlClickSecond() {
  const PixelPoint at = IconPoint("weight");
  Note(&VariableTableProgramPoints::secondIcon, at);
  if (at.h != 0) QueueControlClick(at.h, at.v);
}
void MakeTable() { QueueMenuCommand(kMakeVariableTableCommand); }
void PressRightArrow() {
  const PixelRect content = TableContent();
  if (content.right <= content.left) return;
  // With the content's bottom at 200 and right at 400 the press lands at v 194, h 380.
  const PixelPoint at{static_cast<int16_t>(content.bottom - kArrowFromBottom),
                      static_cast<int16_t>(content.right - kArrowFromRight)};
  Note(&VariableTableProgramPoints::rightArrow, at);
  QueueLeftClick(at.h, at.v);
}

constexpr VariableTableProgramStep kSteps[] = {
    {"variable_table_program_01_reopened",
     "Korvel started on a datafile that reopens the folder of the relation data with its "
     "variables height and weight"},
    {"variable_table_program_02_first", "a click on height: its icon selected"},
    {"variable_table_program_03_second", "then a Control-click on weight: both selected"},
    {"variable_table_program_04_table",
     "then Manip > Make Variable Table: the table of height and weight opens"},
    {"variable_table_program_05_arrow",
     "then a press on the horizontal bar's right arrow: scrolled by one column"},
};
static_assert(std::size(kSteps) == kVariableTableProgramStepCount);
// Entry i must carry out what kSteps[i] describes; the asserts compare only the counts, so reorder
// both arrays together.
constexpr ScenarioStep kActs[] = {Reopened, ClickFirst, ControlClickSecond, MakeTable,
                                  PressRightArrow};
static_assert(std::size(kActs) == kVariableTableProgramStepCount);

}  // namespace

bool WriteVariableTableDatafile(const std::string& path) {
  constexpr ScenarioStep kMake[] = {MakeAndSave};
  return WriteScenarioDatafile(path, kVariableTableProgramWidth, kVariableTableProgramHeight, kMake);
}

std::span<const VariableTableProgramStep> VariableTableProgramSteps() { return kSteps; }

// Takes the first `steps` acts on a fresh run. The pointer is cleared afterwards so that a later
// run can't write into points the caller no longer holds.
os::Surface RunVariableTableProgramScenario(const std::string& datafile, size_t steps,
                                            VariableTableProgramPoints* points) {
  pressed = points;
  os::Surface taken = RunProgramScenario(kVariableTableProgramWidth,
                                         kVariableTableProgramHeight, kActs, steps, {datafile});
  pressed = nullptr;
  return taken;
}

}  // namespace korvel
