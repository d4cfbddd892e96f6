// The scene of Split into Variables by Group in the running program: the group folder it
// made, opened, holding a relation per category.

#include <string>
#include <vector>

#include "desktop/icon_selection.h"
#include "desktop/desktop_roles.h"
#include "os/client_surface.h"
#include "os/headless/headless.h"
#include "platform/window_opening.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/role_slots.h"
#include "testing/drawing_scenes.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"

namespace korvel {

namespace {

// Builds a small relation, queues the split command on two of its variables and opens the folder
// that results, all as steps of one scripted program run. The steps share no variables: the
// opening step finds the folder again by name, from the root folder down. The run's final surface
// is then copied to the client surface as the scene's picture.
constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 240;
constexpr uint16_t kSplitCommand = 204;

// Depth-first search, taking an object before what lies inside it. The contents test passes over
// empty namesakes, as the variable Sex shares the folder's name. Depths 0 to 6 are searched, which
// also ends a cycle of folders.
CellId FindFolderNamed(CellId folder, const std::string& name, int depth) {
  if (depth > 6) return kNoCell;
  for (const CellId object : IdsInProperty(folder, kFolderContentsKey)) {
    if (NameOfObjectForTest(object) == name && !IdsInProperty(object, kFolderContentsKey).empty()) {
      return object;
    }
    const CellId inside = FindFolderNamed(object, name, depth + 1);
    if (inside != kNoCell) return inside;
  }
  return kNoCell;
}

// Heights of six people, their sex the group; Height as Y, Sex as X.
void SelectHeightAndSex() {
  const CellId people = RelationOnDesktopForTest(6);
  const CellId height =
      MemberOfItemsForTest(people, "Height", {"172", "160", "181", "158", "169", "177"});
  // Values pair by position, so f gets 160, 158 and 169, and m gets 172, 181 and 177.
  const CellId sex = MemberOfItemsForTest(people, "Sex", {"m", "f", "m", "f", "f", "m"});
  SelectOnlyIcon(height);
  SelectIconAsX(sex);
  QueueMenuCommand(kSplitCommand);
}

void OpenTheGroupFolder() {
  CellId root = kNoCell;
  if (!GetRoleObject(kRootFolderRole, &root)) return;
  const CellId folder = FindFolderNamed(root, "Sex", 0);
  // When no folder is found nothing opens, and the failure shows only in the picture.
  if (folder != kNoCell) OpenOrSelectObjectWindow(folder, true);
}

void Nothing() {}

constexpr ScenarioStep kSplit[] = {SelectHeightAndSex, OpenTheGroupFolder, Nothing};

void DrawSplitGroupFolder() {
  const os::Surface taken = RunProgramScenario(kWidth, kHeight, kSplit, std::size(kSplit));
  // The size is set first so that the surface's dimensions match the pixels assigned next.
  os::Headless().SetClientSize(taken.width, taken.height);
  os::ClientSurface().pixels = taken.pixels;
}

constexpr DrawingScene kScenes[] = {
    {"split_group_folder",
     "six people's Height split by Sex (Manip > Split into Variables by Group): the folder "
     "Sex opened in front, holding the relations f and m",
     kWidth, kHeight, DrawSplitGroupFolder},
};

}  // namespace

std::span<const DrawingScene> ReshapeDrawingScenes() { return kScenes; }

}  // namespace korvel
