/*
 * Saves a datafile with a relation of one variable, then reopens it, samples the variable through
 * the Sample dialog and opens the third sample. The step functions in kActs find their icon by
 * relation and variable name, store the clicked point through pressed and queue the input. The
 * steps build on each other: OpenThirdSample finds its icon only if Sample has already made the
 * new relation. RunSampleProgramScenario sets pressed for the length of one run.
 */
#include "testing/sample_program_scenario.h"

#include <iterator>
#include <string>
#include <vector>

#include "desktop/document_objects.h"
#include "desktop/folder_windows.h"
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
// Items that differ from their case numbers, so that a sample's cases show which were taken.
const std::vector<std::string> kXs = {"10", "20", "30", "40", "50", "60"};
constexpr uint16_t kSampleCommand = 206;
constexpr int16_t kStartField = 7;
constexpr int16_t kCountField = 9;

SampleProgramPoints* pressed = nullptr;

// The item count of kXs sizes the relation. A return before the last line leaves this step without
// a save.
void MakeAndSave() {
  CloseAllWindows();
  const CellId relation = RelationObjectForTest(static_cast<int32_t>(kXs.size()));
  CellId desktop = kNoCell;
  if (!GetRoleObject(kRootFolderRole, &desktop)) return;
  NameNewObject(relation, fixtures::Counted("data"));
  MoveObjectToFolder(relation, desktop);
  if (MemberOfItemsForTest(relation, "x", kXs) == kNoCell) return;
  SetSavedObjectViewRect(relation, kFolderRect);
  OpenOrSelectObjectWindow(relation, true);
  SaveScenarioDatafile();
}

// The member of the name of the relation of the name that holds one; kNoCell when none.
CellId Member(const std::string& relation, const std::string& name) {
  // Nothing is cached: the document is walked at each call, so relations made by an earlier step
  // are found too. A relation of the right name that lacks the member doesn't end the search.
  for (const CellId object : DocumentObjects()) {
    if (NameOfObjectForTest(object) != relation) continue;
    for (const CellId member : RelationMembers(object)) {
      if (NameOfObjectForTest(member) == name) return member;
    }
  }
  return kNoCell;
}

void Reopened() {}

void Sample() {
  const PixelPoint at = ShownIconMiddle(Member("data", "x"));
  // Stored before the test, so the caller sees {0, 0} when the icon isn't shown. In that case
  // neither the dialog's answer nor the command is left behind.
  if (pressed != nullptr) pressed->x = at;
  if (at.h == 0) return;
  QueueLeftClick(at.h, at.v);
  os::Headless().Dialogs().Script(kSamplingTemplate,
                                  {os::DialogAction::Type(kStartField, kSampleStartTyped),
                                   os::DialogAction::Type(kCountField, kSampleCountTyped),
                                   os::DialogAction::Enter()});
  QueueMenuCommand(kSampleCommand);
}

void OpenThirdSample() {
  const PixelPoint at = ShownIconMiddle(Member("Periodic Samples", "x.3"));
  if (pressed != nullptr) pressed->thirdSample = at;
  if (at.h == 0) return;
  // Two clicks queued at the same point make the double click that opens the icon.
  QueueLeftClick(at.h, at.v);
  QueueLeftClick(at.h, at.v);
}

// Case c of x holds 10 times c, so the items 10, 30 and 50 of x.3 are the cases 1, 3 and 5: start
// 1, step 2. The entries run parallel to kActs.
constexpr SampleProgramStep kSteps[] = {
    {"sample_program_01_reopened",
     "Korvel started on a datafile that reopens the folder of the relation data with its "
     "variable x (10 to 60)"},
    {"sample_program_02_sampled",
     "a click on x, Manip > Sample ..., 5 typed into Start at Case: (the systematic sample, "
     "from case 1 every second case), 3 samples and OK: the folder Periodic Samples opens"},
    {"sample_program_03_third_sample",
     "a double click on x.3: the third sample's cases 10, 30 and 50"},
};
static_assert(std::size(kSteps) == kSampleProgramStepCount);
constexpr ScenarioStep kActs[] = {Reopened, Sample, OpenThirdSample};
static_assert(std::size(kActs) == kSampleProgramStepCount);

}  // namespace

bool WriteSampleDatafile(const std::string& path) {
  constexpr ScenarioStep kMake[] = {MakeAndSave};
  return WriteScenarioDatafile(path, kSampleProgramWidth, kSampleProgramHeight, kMake);
}

std::span<const SampleProgramStep> SampleProgramSteps() { return kSteps; }

// Points of steps that aren't reached keep the values the caller gave them, as when steps is 1.
os::Surface RunSampleProgramScenario(const std::string& datafile, size_t steps,
                                     SampleProgramPoints* points) {
  pressed = points;
  os::Surface taken = RunProgramScenario(kSampleProgramWidth, kSampleProgramHeight, kActs,
                                         steps, {datafile});
  pressed = nullptr;
  return taken;
}

}  // namespace korvel
