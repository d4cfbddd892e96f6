// The desktop's kept icon rects against the rects made afresh from the store, after every
// step of a seeded run of the writers that move, name, file, trash and discard icons; and the
// press's hit test, which fits a label only where the widest label could lie, against one
// that fits every label.

#include "desktop/desktop_icon_rects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/icon_clicks.h"
#include "desktop/icon_drops.h"
#include "desktop/icon_geometry.h"
#include "desktop/trash.h"
#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "platform/pixel_rects.h"
#include "platform/window_port.h"
#include "store/current_window.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/id_lists.h"
#include "store/object_holders.h"
#include "store/object_names.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/window_manager_for_test.h"

namespace korvel {
namespace {

constexpr uint16_t kVariableKind = 25;
constexpr uint16_t kLinkKind = 16;
constexpr PixelRect kAnywhere{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX};

// Each content of the desktop with a place, read from the store as the window draws it.
std::vector<DesktopIconRect> RectsReadFromTheStore(CellId desktop) {
  std::vector<DesktopIconRect> rects;
  for (const int32_t icon : IdsInProperty(desktop, -6)) {
    int32_t packed = 0;
    if (!GetProperty(icon, -107, &packed)) continue;
    const PixelPoint at = UnpackDesktopPosition(packed);
    DesktopIconRect rect{icon, {}, {}, {}};
    if (!IconPictureRect(IconPosition{at.v, at.h}, kAnywhere, &rect.picture)) continue;
    rect.sensitive = IconSensitiveRect(icon, rect.picture);
    const PixelRect label = WidestIconLabelRect(rect.picture);
    rect.reach = PixelRect{std::min(rect.sensitive.top, label.top),
                           std::min(rect.sensitive.left, label.left),
                           std::max(rect.sensitive.bottom, label.bottom),
                           std::max(rect.sensitive.right, label.right)};
    rects.push_back(rect);
  }
  return rects;
}

std::vector<DesktopIconRect> KeptRects(CellId desktop) {
  const std::span<const DesktopIconRect> kept = DesktopIconRects(desktop);
  return {kept.begin(), kept.end()};
}

bool Holds(const PixelRect& rect, const PixelPoint& point) {
  return RectContainsPoint(PackPoint(point), rect);
}

// Every icon's picture and then its fitted label, from the last to the first.
IconHit HitFittingEveryLabel(CellId desktop, const PixelPoint& mouse) {
  const std::vector<DesktopIconRect> rects = RectsReadFromTheStore(desktop);
  for (auto at = rects.rbegin(); at != rects.rend(); ++at) {
    if (Holds(at->sensitive, mouse)) return IconHit{at->icon, IconHitPart::kPicture};
    CountedString name;
    ObjectNameText(at->icon, &name);
    if (Holds(IconLabelRect(at->picture, FitIconLabel(&name)), mouse)) {
      return IconHit{at->icon, IconHitPart::kLabel};
    }
  }
  return IconHit{};
}

CountedString Counted(const std::string& text) {
  CountedString out;
  ClearCountedString(&out);
  for (const char c : text) AppendCharToCountedString(&out, static_cast<uint8_t>(c));
  return out;
}

class DesktopIconRectsTest : public WindowManagerTest {
 protected:
  void SetUp() override {
    WindowManagerTest::SetUp();
    desktop_ = OpenDesktopForTest();
    trash_ = NamedObjectForTest("Trash", kFolderKind);
    SetRoleObject(kTrashRole, trash_);
    ASSERT_TRUE(DropObjectOnDesktop(trash_, 200, 300));
  }

  CellId desktop_ = kNoCell;
  CellId trash_ = kNoCell;
};

// Names up to 12 characters, so that some labels are cut to the 44 pixels and some are not.
std::string SomeName(std::mt19937& random) {
  const int length = std::uniform_int_distribution<int>(0, 12)(random);
  std::string name;
  for (int i = 0; i < length; ++i) {
    name += static_cast<char>(std::uniform_int_distribution<int>('a', 'z')(random));
  }
  name += std::to_string(random() % 100);
  return name;
}

TEST_F(DesktopIconRectsTest, KeptRectsFollowEveryWriterOfASeededRun) {
  std::mt19937 random(4711);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  auto coordinate = [&]() { return static_cast<int16_t>(pick(400) - 40); };
  std::vector<CellId> objects{trash_};
  std::vector<CellId> folders{trash_};
  const std::vector<uint16_t> kinds{kVariableKind, kFolderKind, kLinkKind};
  int labelHits = 0;
  int pictureHits = 0;
  for (int step = 0; step < 600; ++step) {
    const std::string what = [&]() -> std::string {
      if (objects.size() < 4) return "new";
      static const char* const kSteps[] = {"new",    "place",  "move",    "rename",
                                           "file",   "trash",  "unfile",  "discard",
                                           "before", "raise",  "relist",  "subtype",
                                           "roles"};
      return kSteps[pick(13)];
    }();
    const CellId object = objects[static_cast<size_t>(pick(static_cast<int>(objects.size())))];
    if (what == "new") {
      const CellId made = NamedObjectForTest(SomeName(random), kinds[static_cast<size_t>(pick(3))]);
      ASSERT_NE(made, kNoCell);
      objects.push_back(made);
      if (GetCellSubtype(made) == kFolderKind) folders.push_back(made);
      DropObjectOnDesktop(made, coordinate(), coordinate());
    } else if (what == "place") {
      DropObjectOnDesktop(object, coordinate(), coordinate());
    } else if (what == "move") {
      // As a drag leaves an icon: a new place, in the desktop's own order.
      SetProperty(object, -107, PackDesktopPosition(PixelPoint{coordinate(), coordinate()}));
    } else if (what == "rename") {
      NameNewObject(object, Counted(SomeName(random)));
    } else if (what == "file") {
      DropObjectOnTarget(object, folders[static_cast<size_t>(pick(static_cast<int>(folders.size())))]);
    } else if (what == "trash") {
      DropObjectOnTarget(object, trash_);
    } else if (what == "unfile") {
      UnlinkObjectFromHolders(object);
    } else if (what == "discard") {
      // A folder goes with what it holds.
      if (object != trash_) DiscardObject(object, false);
      std::erase_if(objects, [](CellId id) { return !IsObjectCell(id); });
      std::erase_if(folders, [](CellId id) { return !IsObjectCell(id); });
    } else if (what == "before") {
      EnterObjectWindow(desktop_);
      DropObjectBefore(object, objects[static_cast<size_t>(pick(static_cast<int>(objects.size())))]);
      LeaveWindowPort();
    } else if (what == "raise") {
      // The desktop's order alone changes, as when a window's list brings one to the end.
      const int32_t count = IdCountInProperty(desktop_, -6);
      if (count > 0) MoveIdToEnd(GetPropertyOr(desktop_, -6, kNoBlock), pick(count));
    } else if (what == "relist") {
      // The list swapped for a reordered copy made before the rects were kept: only the
      // contents' entry changes, as when a list is restored.
      const BlockId list = GetPropertyOr(desktop_, -6, kNoBlock);
      BlockId copy = kNoBlock;
      if (list != kNoBlock && DuplicateBlock(list, &copy)) {
        MoveIdToFront(copy, IdCountInProperty(desktop_, -6) - 1);
        KeptRects(desktop_);
        SetProperty(desktop_, -6, copy);
        ASSERT_EQ(KeptRects(desktop_), RectsReadFromTheStore(desktop_)) << "step " << step;
        FreeBlock(list);
      }
    } else if (what == "subtype") {
      // A variable's cell made a link's, or back: the class changes and nothing else.
      const uint16_t subtype = GetCellSubtype(object);
      if (subtype == kVariableKind || subtype == kLinkKind) {
        SetCellSubtype(object, subtype == kVariableKind ? kLinkKind : kVariableKind);
      }
    } else if (pick(2) == 0) {
      // Another folder takes the trash's role for a step, which changes both icons' class.
      const CellId other = folders[static_cast<size_t>(pick(static_cast<int>(folders.size())))];
      SetRoleObject(kTrashRole, other);
      ASSERT_EQ(KeptRects(desktop_), RectsReadFromTheStore(desktop_))
          << "step " << step << " the trash's role on " << other;
      SetRoleObject(kTrashRole, trash_);
    } else {
      // The roles emptied and set again, as a document's state is read: no entry changes.
      const RoleSlotState saved = GetRoleSlotState();
      ResetRoleSlotState();
      ASSERT_EQ(KeptRects(desktop_), RectsReadFromTheStore(desktop_))
          << "step " << step << " without roles";
      for (int32_t role = 0; role < kRoleSlotCount; ++role) {
        SetRoleObject(role, saved.roles[static_cast<size_t>(role)]);
      }
    }
    // A refused step's error would refuse the next one too.
    ClearError();
    ASSERT_EQ(KeptRects(desktop_), RectsReadFromTheStore(desktop_))
        << "step " << step << " " << what << " of " << object;
    EnterObjectWindow(desktop_);
    ASSERT_EQ(GetCurrentWindow(), desktop_);
    for (int press = 0; press < 8; ++press) {
      const PixelPoint mouse{coordinate(), coordinate()};
      const IconHit kept = HitTestIcons(mouse);
      const IconHit fitted = HitFittingEveryLabel(desktop_, mouse);
      ASSERT_EQ(kept.icon, fitted.icon) << "step " << step << " at " << mouse.h << "," << mouse.v;
      ASSERT_EQ(kept.part, fitted.part) << "step " << step << " at " << mouse.h << "," << mouse.v;
      labelHits += kept.part == IconHitPart::kLabel ? 1 : 0;
      pictureHits += kept.part == IconHitPart::kPicture ? 1 : 0;
    }
    LeaveWindowPort();
  }
  // The run kept icons enough on the desktop, and its presses met pictures and labels.
  EXPECT_GE(RectsReadFromTheStore(desktop_).size(), 10u);
  EXPECT_GT(labelHits, 20);
  EXPECT_GT(pictureHits, 20);
}

// A label is hit only inside its own fitted rect, though the press lies within the widest
// label's: a short name's label is narrower than the 44 pixels.
TEST_F(DesktopIconRectsTest, AShortLabelIsHitOnlyInsideItsOwnWidth) {
  const CellId icon = NamedObjectForTest("a", kVariableKind);
  ASSERT_TRUE(DropObjectOnDesktop(icon, 100, 100));
  EnterObjectWindow(desktop_);
  PixelRect picture;
  ASSERT_TRUE(IconPictureRect(IconPosition{100, 100}, kAnywhere, &picture));
  const PixelRect widest = WidestIconLabelRect(picture);
  // The picture's centre is at h 116; the widest label spans 24 to each side.
  EXPECT_EQ(widest, (PixelRect{133, 92, 146, 140}));
  const PixelPoint inWidestOnly{static_cast<int16_t>(widest.top + 2),
                                static_cast<int16_t>(widest.left + 1)};
  EXPECT_EQ(HitTestIcons(inWidestOnly).part, IconHitPart::kNone);
  EXPECT_EQ(HitTestIcons(PixelPoint{static_cast<int16_t>(widest.top + 2), 116}).part,
            IconHitPart::kLabel);
  LeaveWindowPort();
}

}  // namespace
}  // namespace korvel
