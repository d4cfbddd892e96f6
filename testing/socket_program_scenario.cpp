/*
 * Builds a datafile of two variables whose icons sit on the desktop, then replays a user's socket
 * session on it through queued clicks, a menu command and a drag. One program run makes and saves
 * the datafile; a second run starts on it and goes through the acts in kActs. The acts look up
 * icons and windows as they stand at that moment, so the later ones depend on what the earlier
 * ones left on the screen. The acts take no arguments, so the caller's point record reaches them
 * through the file-level pointer pressed.
 */
#include "testing/socket_program_scenario.h"

#include <iterator>
#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/icon_windows.h"
#include "desktop/sockets.h"
#include "platform/window_records.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/object_kinds.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/desktop_program_scenario.h"
#include "testing/object_store.h"
#include "testing/window_manager_for_test.h"

namespace korvel {

namespace {

constexpr uint16_t kSubstituteSocket = 138;
constexpr PropertyKey kIconPlaceKey = -107;

// The low 16 bits hold v and the high 16 bits hold h: v 40 and h 320 give 0x01400028. The casts
// through uint16_t keep a negative v from spreading its sign bits over h.
int32_t Packed(int32_t v, int32_t h) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 |
                              static_cast<uint16_t>(v));
}

// Null outside a run and when the caller wants no points, so the acts test it before they write.
SocketProgramPoints* pressed = nullptr;

bool AnyWindow(CellId) { return true; }

bool PlaceOnDesktop(CellId relation, const char* name, const std::vector<std::string>& items,
                    int32_t v, int32_t h) {
  const CellId variable = MemberOfItemsForTest(relation, name, items);
  CellId desktop = kNoCell;
  // Nothing is moved or placed unless both the variable and the root folder were found.
  if (variable == kNoCell || !GetRoleObject(kRootFolderRole, &desktop)) return false;
  MoveObjectToFolder(variable, desktop);
  SetProperty(variable, kIconPlaceKey, Packed(v, h));
  return true;
}

void PlaceVariablesAndSave() {
  CloseWindowsWhere(AnyWindow, CloseWalkFlags{false, true});
  // The 3 matches the number of items given to each variable below.
  const CellId relation = RelationObjectForTest(3);
  // The two icons share v 40 and stand 80 apart in h. If either placement fails, the function
  // returns before the save.
  if (!PlaceOnDesktop(relation, "height", {"1.5", "2", "7"}, 40, 320) ||
      !PlaceOnDesktop(relation, "weight", {"60", "72", "81"}, 40, 400)) {
    return;
  }
  SaveScenarioDatafile();
}

// Answers {0, 0} when the icon is not shown; callers take h == 0 as "nothing to press".
PixelPoint IconMiddle(const char* name) {
  PixelRect icon;
  if (!ShownIconRect(DocumentObjectNamed(name), &icon)) return {};
  // PixelPoint takes v first and then h, while the queue calls below take h first.
  return PixelPoint{static_cast<int16_t>((icon.top + icon.bottom) / 2),
                    static_cast<int16_t>((icon.left + icon.right) / 2)};
}

// The first document-layer record whose owner has a socket window; null until the substitute act
// has opened one.
const OpenWindowRecord* SocketRecord() {
  for (WindowRecordId record : ListRecordsForTest()) {
    const OpenWindowRecord* open = WindowRecordOf(record);
    if (open->layer == kDocumentLayer && WindowKindOfObject(open->owner) == kSocketKind) {
      return open;
    }
  }
  return nullptr;
}

// Does nothing, so that the first step shows the program just as it started.
void Reopened() {}

void SubstituteSocketForHeight() {
  const PixelPoint at = IconMiddle("height");
  if (at.h == 0) return;
  if (pressed != nullptr) pressed->heightIcon = at;
  // The click is queued ahead of the command, which works on the icon the click selected.
  QueueLeftClick(at.h, at.v);
  QueueMenuCommand(kSubstituteSocket);
}

void DragWeightIntoSocket() {
  const PixelPoint from = IconMiddle("weight");
  const OpenWindowRecord* socket = SocketRecord();
  // Both ends of the drag must exist; otherwise nothing is queued and the recorded drag stays as
  // it was.
  if (from.h == 0 || socket == nullptr) return;
  const ScenarioDrag drag{from.h, from.v, (socket->rect.left + socket->rect.right) / 2,
                          (socket->rect.top + socket->rect.bottom) / 2, 10};
  if (pressed != nullptr) pressed->drag = drag;
  QueueLeftDrag(drag.h, drag.v, drag.toH, drag.toV, drag.moves);
}

// The order matters: the drag needs the socket window that the act before it opens.
constexpr ScenarioStep kActs[] = {Reopened, SubstituteSocketForHeight, DragWeightIntoSocket};

constexpr ScenarioPicture kSteps[] = {
    {"socket_program_01_reopened",
     "Korvel started on a datafile of two variables: height's and weight's icons on the desktop",
     1},
    {"socket_program_02_substituted",
     "height's icon clicked and Data > Substitute Socket: a new corkboard holding the socket of "
     "height",
     2},
    {"socket_program_03_weight_plugged",
     "weight's icon dragged onto the socket: the socket of height holding weight, weight's icon "
     "back in its place and selected",
     3},
};
static_assert(std::size(kSteps) == kSocketProgramStepCount);
static_assert(std::size(kActs) == kSocketProgramStepCount);

}  // namespace

std::span<const ScenarioPicture> SocketProgramSteps() { return kSteps; }

bool WriteSocketProgramDatafile(const std::string& path) {
  constexpr ScenarioStep kMake[] = {PlaceVariablesAndSave};
  return WriteScenarioDatafile(path, kSocketProgramWidth, kSocketProgramHeight, kMake);
}

os::Surface RunSocketProgramScenario(const std::string& datafile, size_t acts,
                                     SocketProgramPoints* points) {
  // Set only for the length of the run, so no pointer to the caller's record is kept after it.
  pressed = points;
  os::Surface taken =
      RunProgramScenario(kSocketProgramWidth, kSocketProgramHeight, kActs, acts, {datafile});
  pressed = nullptr;
  return taken;
}

}  // namespace korvel
