/*
 * Writes a datafile whose corkboard holds one link, then replays a click on that link. The two
 * halves are separate runs: WriteLinkProgramDatafile makes the objects and saves them, and
 * RunLinkProgramScenario starts the program on the saved file. During the second, ClickLink notes
 * its point through `pressed`, which is null at other times.
 */
#include "testing/link_program_scenario.h"

#include <iterator>
#include <string>

#include "desktop/corkboards.h"
#include "desktop/folder_windows.h"
#include "desktop/links.h"
#include "platform/window_records.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/object_kinds.h"
#include "store/object_names.h"
#include "store/object_types.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/window_manager_for_test.h"

namespace korvel {

namespace {

constexpr int32_t kLinkTypeCode = 267;
constexpr PropertyKey kIconPlaceKey = -107;
constexpr int32_t kIconV = 40;
constexpr int32_t kIconH = 320;

// Puts h in the upper 16 bits and v in the lower 16: Packed(40, 320) is 320 * 65536 + 40 =
// 20971560. The step through uint16_t keeps the sign bits of a negative v out of h.
int32_t Packed(int32_t v, int32_t h) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 |
                              static_cast<uint16_t>(v));
}

LinkProgramPoints* pressed = nullptr;

bool AnyWindow(CellId) { return true; }

// Closes the windows already open, then makes the variable, files it on the desktop and sets up a
// link to it. The checks come before the filing, so a failure leaves the corkboard unmade. The
// link gets its name and target before it goes into the corkboard, so it is complete when its
// window is put there.
void MakeLinkInCorkboard() {
  CloseWindowsWhere(AnyWindow, CloseWalkFlags{false, true});
  const CellId height =
      MemberOfItemsForTest(RelationObjectForTest(3), "height", {"1.5", "2", "7"});
  CellId desktop = kNoCell;
  CellId link = kNoCell;
  if (height == kNoCell || !GetRoleObject(kRootFolderRole, &desktop) ||
      !NewObjectOfType(kLinkTypeCode, &link)) {
    return;
  }
  MoveObjectToFolder(height, desktop);
  SetProperty(height, kIconPlaceKey, Packed(kIconV, kIconH));
  NameNewObject(link, fixtures::Counted("to height"));
  SetProperty(link, kLinkTargetKey, height);
  PutWindowIntoCorkboard(link);
}

// Null when no document-layer window belongs to a link.
const OpenWindowRecord* LinkRecord() {
  for (WindowRecordId record : ListRecordsForTest()) {
    const OpenWindowRecord* open = WindowRecordOf(record);
    if (open->layer == kDocumentLayer && WindowKindOfObject(open->owner) == kLinkKind) {
      return open;
    }
  }
  return nullptr;
}

// Queues nothing, so the reopened program has a picture of its own before the click.
void Reopened() {}

void ClickLink() {
  const OpenWindowRecord* link = LinkRecord();
  if (link == nullptr) return;
  // A link from top 100 to 120 and left 50 to 150 is clicked at v 110, h 100.
  const PixelPoint at{static_cast<int16_t>((link->rect.top + link->rect.bottom) / 2),
                      static_cast<int16_t>((link->rect.left + link->rect.right) / 2)};
  if (pressed != nullptr) pressed->link = at;
  QueueLeftClick(at.h, at.v);
}

constexpr ScenarioStep kActs[] = {Reopened, ClickLink};

// The number closing each entry is how many acts to run for its picture, so it must follow the
// order of kActs.
constexpr ScenarioPicture kSteps[] = {
    {"link_program_01_reopened",
     "Korvel started on a datafile whose corkboard holds the link \"to height\": height's icon "
     "on the desktop, its window closed",
     1},
    {"link_program_02_followed",
     "a click on the link: height's window open in front, its blink over", 2},
};
static_assert(std::size(kSteps) == kLinkProgramStepCount);
static_assert(std::size(kActs) == kLinkProgramStepCount);

}  // namespace

std::span<const ScenarioPicture> LinkProgramSteps() { return kSteps; }

bool WriteLinkProgramDatafile(const std::string& path) {
  // Saved once the corkboard and the link are open.
  constexpr ScenarioStep kMake[] = {MakeLinkInCorkboard, SaveScenarioDatafile};
  return WriteScenarioDatafile(path, kLinkProgramWidth, kLinkProgramHeight, kMake);
}

os::Surface RunLinkProgramScenario(const std::string& datafile, size_t acts,
                                   LinkProgramPoints* points) {
  pressed = points;
  os::Surface taken =
      RunProgramScenario(kLinkProgramWidth, kLinkProgramHeight, kActs, acts, {datafile});
  pressed = nullptr;
  return taken;
}

}  // namespace korvel
