// The small windows' scenes, whole runs of the program: a corkboard holding a Library
// picture, a picture whose Library name finds nothing (the empty-picture mark), an empty
// socket and one holding a variable, and two links to that variable, the last one made
// active; in colour and on a screen without colour; and the blink of the active link's
// target caught mid-way. And the slide-show strip as it reads with no show, with five
// slides and none current, and on the second slide marked, then with its popup open, and
// with a button held; and a band dragged over the cork around the two links.

#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "desktop/corkboards.h"
#include "desktop/desktop_roles.h"
#include "desktop/links.h"
#include "desktop/picture_windows.h"
#include "desktop/slide_show.h"
#include "desktop/sockets.h"
#include "os/client_surface.h"
#include "os/headless/headless.h"
#include "platform/floating_palettes.h"
#include "platform/graphics_state.h"
#include "platform/palette_records.h"
#include "platform/window_frames.h"
#include "platform/window_records.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "platform/interface_palette.h"
#include "store/block_properties.h"
#include "store/current_window.h"
#include "store/cell_space.h"
#include "store/object_kinds.h"
#include "store/object_names.h"
#include "store/object_types.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/drawing_scenes.h"
#include "testing/member_variables.h"
#include "testing/program_scenario.h"
#include "testing/scratch_folder.h"
#include "testing/update_passes_for_test.h"

namespace korvel {

namespace {

constexpr int32_t kWidth = 520;
constexpr int32_t kHeight = 320;
constexpr int32_t kLinkTypeCode = 267;
constexpr PropertyKey kLibraryNameKey = -110;

// The members in the order made, each laid at its own place once open.
std::vector<CellId> members;
constexpr PixelRect kBoardRect{40, 8, 290, 330};
constexpr PixelRect kMemberRects[] = {
    {56, 20, 96, 70},     // the Library picture
    {56, 86, 106, 146},   // the empty-picture mark
    {130, 20, 150, 230},  // the empty socket
    {170, 20, 190, 230},  // the socket of "height"
    {56, 170, 80, 194},   // the inactive link
    {56, 210, 80, 234},   // the active link
};

void Remember(CellId object) {
  if (object != kNoCell) members.push_back(object);
}

void PictureNamed(const char* name) {
  CellId picture = kNoCell;
  if (!NewObjectOfType(kPictureTypeCode, &picture)) return;
  Remember(picture);
  const CountedString counted = fixtures::Counted(name);
  WriteBlockProperty(picture, kLibraryNameKey, std::span(counted.bytes),
                     CountedLength(counted) + 1);
  PutWindowIntoCorkboard(picture);
}

// The socket made between the variable and its users: the user of kind 21.
CellId FindSocketOf(CellId variable) {
  for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
    if (IsObjectCell(id) && WindowKindOfObject(id) == kSocketKind &&
        GetPropertyOr(id, kFirstArgumentKey, kNoCell) == variable) {
      return id;
    }
  }
  return kNoCell;
}

void LinkTo(CellId target, const char* name) {
  CellId link = kNoCell;
  if (!NewObjectOfType(kLinkTypeCode, &link)) return;
  Remember(link);
  NameNewObject(link, fixtures::Counted(name));
  SetProperty(link, kLinkTargetKey, target);
  PutWindowIntoCorkboard(link);
}


void MakeBoard() {
  TogglePalettes();
  members.clear();
  os::Headless().SetProgramFolder(SourceTreePath("foundation/testdata/library"));
  const CellId relation = fixtures::NewRelationForTest("plants", 3);
  const CellId height = fixtures::NumberMemberForTest(relation, "height", {1.5, 2, 7});
  PictureNamed("Dots");
  PictureNamed("Nowhere");
  CellId empty = kNoCell;
  if (NewObjectOfType(kSocketTypeCode, &empty)) {
    Remember(empty);
    PutWindowIntoCorkboard(empty);
  }
  if (SubstituteSocket(height)) {
    Remember(FindSocketOf(height));
  }
  LinkTo(height, "inactive");
  LinkTo(height, "active");
}

// Once open: the board and each member at its place, the last link made active.
void Arrange() {
  if (members.size() != std::size(kMemberRects)) return;
  const CellId board = GetPropertyOr(members.front(), kWindowParentKey, kNoCell);
  if (board != kNoCell && ObjectHasWindow(board)) SetObjectWindowContentRect(board, kBoardRect);
  for (size_t i = 0; i < members.size(); ++i) {
    if (ObjectHasWindow(members[i])) SetObjectWindowContentRect(members[i], kMemberRects[i]);
  }
  OpenOrSelectObjectWindow(members.back(), true);
}
void Wait() {}

constexpr ScenarioStep kBoard[] = {MakeBoard, Wait, Arrange, Wait};

void Show(const os::Surface& surface) { os::ClientSurface() = surface; }

void DrawBoard() { Show(RunProgramScenario(kWidth, kHeight, kBoard, std::size(kBoard))); }

void DrawBoardWithoutColour() {
  os::Headless().SetScreenFormat(1, {0x000000, 0xFFFFFF});
  BuildSystemPaletteMap();
  MutableGraphicsState().screenBufferDepth = 0;
  DrawBoard();
}

// The active link followed with its target's window open, so that only the blink waits:
// the picture is the first one the blink's waits find changed, after its first inversion.
os::Surface blinkPicture;
os::Surface beforeBlink;
void OpenTarget() {
  if (members.size() == std::size(kMemberRects)) {
    const CellId height = GetPropertyOr(members.back(), kLinkTargetKey, kNoCell);
    if (height != kNoCell) OpenOrSelectObjectWindow(height, true);
  }
}
void FollowActiveLink() {
  if (members.size() != std::size(kMemberRects)) return;
  beforeBlink = os::ClientSurface();
  os::Headless().SetSleepHook([] {
    if (blinkPicture.pixels.empty() && os::ClientSurface().pixels != beforeBlink.pixels) {
      blinkPicture = os::ClientSurface();
    }
  });
  PostFollowLink(members.back());
}
void EndBlink() { os::Headless().SetSleepHook(nullptr); }

constexpr ScenarioStep kBlink[] = {MakeBoard, Wait, Arrange, Wait, OpenTarget, Wait,
                                   FollowActiveLink, EndBlink, Wait};

void DrawBlink() {
  blinkPicture = os::Surface{};
  RunProgramScenario(kWidth, kHeight, kBlink, std::size(kBlink));
  Show(blinkPicture);
}

// Held down: the picture is taken at the tracker's third wait with the hand empty, then the
// button goes up where the hand last was.
constexpr uint32_t kHeldForAWhile = 1U << 30;
os::Surface heldPicture;

void TakeHeldThenRelease(int32_t h, int32_t v, void (*take)()) {
  SkipNudgeAfterThisStep();
  os::Headless().HoldButtonsUntil(kHeldForAWhile);
  int waits = 0;
  os::Headless().SetPointerWaitHook([waits, h, v, take]() mutable {
    if (++waits != 3) return;
    take();
    os::Headless().HoldButtonsUntil(0);
    QueueLeftRelease(h, v);
  });
}
void TakeClient() { heldPicture = os::ClientSurface(); }
void EndHeld() { os::Headless().SetPointerWaitHook(nullptr); }

// A band dragged over the cork from above the inactive link to below the active one.
void DragBand() {
  constexpr int32_t kFromH = 160;
  constexpr int32_t kFromV = 48;
  constexpr int32_t kToH = 244;
  constexpr int32_t kToV = 90;
  TakeHeldThenRelease(kToH, kToV, TakeClient);
  QueueLeftPressAndMoves(kFromH, kFromV, kToH, kToV, 6);
}

constexpr ScenarioStep kBand[] = {MakeBoard, Wait, Arrange, Wait, DragBand, EndHeld, Wait};

void DrawBand() {
  heldPicture = os::Surface{};
  RunProgramScenario(kWidth, kHeight, kBand, std::size(kBand));
  Show(heldPicture);
}

// The strip's frame as each step finds it, side by side in one picture.
constexpr int32_t kStripSlots = 4;
constexpr int32_t kStripSlotWidth = 116;
constexpr int32_t kStripSceneWidth = kStripSlots * kStripSlotWidth + 4;
constexpr int32_t kStripSceneHeight = 64;

os::Surface stripComposite;

void TakeStrip(int32_t slot) {
  const OpenWindowRecord* record = WindowRecordOf(PaletteRecord(kSlideShowPalette));
  if (record == nullptr) return;
  const PixelRect frame = ExpandToFrameRect(record->rect, kPaletteFrame);
  const os::Surface& client = os::ClientSurface();
  for (int32_t v = frame.top; v < frame.bottom; ++v) {
    for (int32_t h = frame.left; h < frame.right; ++h) {
      const int32_t toV = 4 + v - frame.top;
      const int32_t toH = 4 + slot * kStripSlotWidth + h - frame.left;
      if (v < 0 || h < 0 || v >= client.height || h >= client.width ||
          toV >= stripComposite.height || toH >= stripComposite.width) {
        continue;
      }
      stripComposite.pixels[static_cast<size_t>(toV * stripComposite.width + toH)] =
          client.pixels[static_cast<size_t>(v * client.width + h)];
    }
  }
}

void OpenStrip() {
  TogglePalettes();
  OpenSlideStrip();
}
void MakeFiveSlides() {
  for (int i = 0; i < 5; ++i) NewSlide();
  EndSlideShow();
}
void MarkSecondSlide() {
  SlideList list;
  if (!GetSlideList(&list) || list.count < 2) return;
  ShowSlideShow(list.ids[1]);
  ToggleSlideMark();
}
void FiveSlides() {
  TakeStrip(0);
  MakeFiveSlides();
}
void SecondSlideMarked() {
  TakeStrip(1);
  MarkSecondSlide();
}
// A click on the text area: taken while its popup is open, once the paint that reaches the
// program during a popup has drawn the strip.
void OpenTextPopup() {
  TakeStrip(2);
  const OpenWindowRecord* record = WindowRecordOf(PaletteRecord(kSlideShowPalette));
  if (record == nullptr) return;
  os::Headless().SetPopupOpenHook([] {
    RunUpdatePassesForTest();
    TakeStrip(3);
  });
  os::Headless().ScriptPopupAnswer({0});
  QueueLeftClick(record->rect.left + 50, record->rect.top + 34);
}
void EndStrip() { os::Headless().SetPopupOpenHook(nullptr); }

constexpr ScenarioStep kStrip[] = {OpenStrip, FiveSlides, SecondSlideMarked, OpenTextPopup,
                                   EndStrip, Wait};

// Button 2 (Next) pressed and held on the second slide marked: taken at the tracker's third
// wait, then let go, which steps to the third slide.
constexpr int32_t kStripButtonPitch = 26;
void TakeStripAlone() { TakeStrip(0); }
void PressButtonTwo() {
  const OpenWindowRecord* record = WindowRecordOf(PaletteRecord(kSlideShowPalette));
  if (record == nullptr) return;
  const int32_t h = record->rect.left + 2 * kStripButtonPitch + 12;
  const int32_t v = record->rect.top + 10;
  TakeHeldThenRelease(h, v, TakeStripAlone);
  QueueLeftPressAndMoves(h, v, h + 1, v, 1);
}

constexpr ScenarioStep kStripButton[] = {OpenStrip, MakeFiveSlides, MarkSecondSlide,
                                         PressButtonTwo, EndHeld, Wait};

constexpr int32_t kStripButtonSceneWidth = kStripSlotWidth + 4;

void DrawStripButtonHeld() {
  stripComposite = os::Surface{kStripButtonSceneWidth, kStripSceneHeight,
                               std::vector<uint32_t>(kStripButtonSceneWidth * kStripSceneHeight,
                                                     0xFFFFFF)};
  RunProgramScenario(kWidth, kHeight, kStripButton, std::size(kStripButton));
  Show(stripComposite);
}

void DrawStrip() {
  stripComposite = os::Surface{kStripSceneWidth, kStripSceneHeight,
                               std::vector<uint32_t>(kStripSceneWidth * kStripSceneHeight,
                                                     0xFFFFFF)};
  RunProgramScenario(kWidth, kHeight, kStrip, std::size(kStrip));
  Show(stripComposite);
}

constexpr DrawingScene kSmallWindowScenes[] = {
    {"small_windows_corkboard",
     "a corkboard holding the Library picture \"Dots\", a picture whose Library name finds "
     "nothing (the empty-picture mark), an empty socket, the socket of \"height\", and two "
     "links to \"height\", the second active",
     kWidth, kHeight, DrawBoard},
    {"small_windows_corkboard_no_colour",
     "the corkboard of small_windows_corkboard on a screen of two colours",
     kWidth, kHeight, DrawBoardWithoutColour},
    {"link_blink_midway",
     "the active link of small_windows_corkboard followed with its target's window open: the "
     "window's content inverted by the blink's first inversion",
     kWidth, kHeight, DrawBlink},
    {"slide_strip_states",
     "the slide-show strip reading \"No Slide Show\", \"None of 5\" and \"#2 of 5 (m)\", "
     "then with its text area highlighted while its popup is open",
     kStripSceneWidth, kStripSceneHeight, DrawStrip},
    {"slide_strip_button_held",
     "the slide-show strip on the second of five slides, marked, with button 2 (Next) pressed "
     "and held: its face sunk, the text still reading \"#2 of 5 (m)\"",
     kStripButtonSceneWidth, kStripSceneHeight, DrawStripButtonHeld},
    {"corkboard_rubber_band",
     "a band dragged over the cork of small_windows_corkboard and held, from above the "
     "inactive link to below the active one: the band held around the two links",
     kWidth, kHeight, DrawBand},
};

}  // namespace

std::span<const DrawingScene> SmallWindowDrawingScenes() { return kSmallWindowScenes; }

}  // namespace korvel
