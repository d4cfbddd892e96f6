/*
 * Plays a scene in which Ctrl+K makes a button, a variable's icon is dragged onto it and the
 * button is pressed, with a picture taken during each hold. A holding step sets a wait hook and
 * queues the press and moves; the hook copies the client surface and only then queues the release.
 * The pictures go through a file-level pointer that is set just for the length of a run. Steps
 * look the button up again each time, since it does not exist until the scene makes it.
 */
#include "testing/button_scenario.h"

#include <string>

#include "desktop/buttons.h"
#include "desktop/folder_windows.h"
#include "os/client_surface.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/dialog_templates.h"
#include "platform/window_records.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/object_kinds.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"

namespace korvel {

namespace {

constexpr uint32_t kHeldForAWhile = 1U << 30;
constexpr PropertyKey kIconPlaceKey = -107;
// The variable's icon, and where its picture is pressed: 16 right of and 20 below its place.
constexpr int32_t kIconV = 40;
constexpr int32_t kIconH = 320;
constexpr int32_t kPictureH = 16;
constexpr int32_t kPictureV = 20;

ButtonScenePictures* pictures = nullptr;

int32_t Packed(int32_t v, int32_t h) {
  // The horizontal place fills the upper 16 bits and the vertical the lower: v 40 and h 320 give
  // 0x01400028. Narrowing to 16 bits first keeps the sign of a negative v out of the upper half.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 |
                              static_cast<uint16_t>(v));
}

bool ButtonMiddle(int32_t* h, int32_t* v) {
  PixelPoint middle;
  if (!ButtonSceneButtonMiddle(&middle)) return false;
  *h = middle.h;
  *v = middle.v;
  return true;
}

// Held down: the picture is taken at the tracker's third wait with the hand empty; then the
// rest of the hand's events are handed on. The next step takes the hook away.
void TakeHeld(os::Surface* out, void (*rest)()) {
  SkipNudgeAfterThisStep();
  os::Headless().HoldButtonsUntil(kHeldForAWhile);
  int waits = 0;
  // The count is the hook's own copy, so it starts at 0 for each hold. Only the third wait acts,
  // and later waits return at once, so the release is queued a single time.
  os::Headless().SetPointerWaitHook([waits, out, rest]() mutable {
    if (++waits != 3) return;
    *out = os::ClientSurface();
    // The hold ends after the picture is copied; the other way round, the release could already
    // have changed what is shown.
    os::Headless().HoldButtonsUntil(0);
    rest();
  });
}

// Takes the picture when the caller wants none, so the steps run the same way with or without it.
os::Surface spare;


bool AnyWindow(CellId) { return true; }

void PlaceVariableAndSave() {
  CloseWindowsWhere(AnyWindow, CloseWalkFlags{false, true});
  const CellId variable =
      MemberOfItemsForTest(RelationObjectForTest(3), kButtonSceneVariable, {"1.5", "2", "7"});
  CellId desktop = kNoCell;
  // Without the variable or the root folder nothing is saved.
  if (variable == kNoCell || !GetRoleObject(kRootFolderRole, &desktop)) return;
  MoveObjectToFolder(variable, desktop);
  // ButtonSceneIconPoint counts from the same constants, so the drag finds the icon only while the
  // two agree.
  SetProperty(variable, kIconPlaceKey, Packed(kIconV, kIconH));
  SaveScenarioDatafile();
}

void Reopened() {}

// Ctrl+K as the desktop's backend gives it: the key down with Control, and up.
void PressControlK() {
  // Scripted before the key is queued, so the prompt is answered with Enter and its text left as
  // offered.
  os::Headless().Dialogs().Script(kTextPromptTemplate, {os::DialogAction::Enter()});
  os::Event event;
  event.kind = os::EventKind::KeyDown;
  event.codePoint = 'k';
  event.controlDown = true;
  os::Headless().QueueHandEvent(event);
  event.kind = os::EventKind::KeyUp;
  os::Headless().QueueHandEvent(event);
}

// Serves as a step of its own and as the start of the two holding steps, which must drop the hook
// of the step before them.
void Wait() { os::Headless().SetPointerWaitHook(nullptr); }

void ReleaseOverButton() {
  int32_t h = 0;
  int32_t v = 0;
  if (!ButtonMiddle(&h, &v)) return;
  // The moves end 2 right of the middle and the release comes at that same point, so the drop
  // lands where the pointer was last seen.
  QueueHeldMoves(h, v, h + 2, v, 2);
  QueueLeftRelease(h + 2, v);
}

// The corkboard is in front: a click on the desktop's empty place brings the desktop up.
void ClickTheDesktop() {
  const PixelPoint at = ButtonSceneDesktopPoint();
  QueueLeftClick(at.h, at.v);
}

void DragIconOntoButton() {
  Wait();
  int32_t h = 0;
  int32_t v = 0;
  // Returning here leaves no hook behind when the button has no window.
  if (!ButtonMiddle(&h, &v)) return;
  // Set before the press is queued, so that the hook is in place when the tracker begins to wait.
  TakeHeld(pictures != nullptr ? &pictures->dropHighlight : &spare, ReleaseOverButton);
  const PixelPoint icon = ButtonSceneIconPoint();
  QueueLeftPressAndMoves(icon.h, icon.v, h, v, 10);
}

void ReleaseOnFace() {
  int32_t h = 0;
  int32_t v = 0;
  if (ButtonMiddle(&h, &v)) QueueLeftRelease(h, v);
}

void PressButton() {
  Wait();
  int32_t h = 0;
  int32_t v = 0;
  if (!ButtonMiddle(&h, &v)) return;
  TakeHeld(pictures != nullptr ? &pictures->pressed : &spare, ReleaseOnFace);
  QueueLeftPressAndMoves(h, v, h + 1, v, 1);
}

// The order matters: the button must exist before the drag, and the desktop must be in front for
// its icon to be pressed. A run of five steps fills only dropHighlight; pressed needs the sixth.
constexpr ScenarioStep kSteps[kButtonSceneSteps] = {
    Reopened, PressControlK, Wait, ClickTheDesktop, DragIconOntoButton, PressButton, Wait, Wait};

}  // namespace

PixelPoint ButtonSceneDesktopPoint() { return PixelPoint{200, 340}; }

PixelPoint ButtonSceneIconPoint() {
  // With the constants above this is v 60, h 336.
  return PixelPoint{static_cast<int16_t>(kIconV + kPictureV),
                    static_cast<int16_t>(kIconH + kPictureH)};
}

bool ButtonSceneButtonMiddle(PixelPoint* out) {
  WindowRecordId record = kNoWindowRecord;
  // No window record means false, and the steps that ask then queue nothing.
  if (!GetObjectWindowRecord(ButtonOfScenario(), &record)) return false;
  const PixelRect& rect = WindowRecordOf(record)->rect;
  *out = PixelPoint{static_cast<int16_t>((rect.top + rect.bottom) / 2),
                    static_cast<int16_t>((rect.left + rect.right) / 2)};
  return true;
}

CellId ButtonOfScenario() {
  // Gives the button with the lowest cell id, so the scene counts on there being just one.
  for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
    if (IsObjectCell(id) && WindowKindOfObject(id) == kButtonKind) return id;
  }
  return kNoCell;
}

CellId VariableOfScenario() {
  for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
    // Matched by name alone: an object of the same name with a lower id would be returned instead.
    if (IsObjectCell(id) && NameOfObjectForTest(id) == kButtonSceneVariable) return id;
  }
  return kNoCell;
}

bool WriteButtonDatafile(const std::string& path) {
  constexpr ScenarioStep kMake[] = {PlaceVariableAndSave};
  return WriteScenarioDatafile(path, kButtonSceneWidth, kButtonSceneHeight, kMake);
}

os::Surface RunButtonScenario(const std::string& datafile, size_t steps,
                              ButtonScenePictures* held, const std::function<void()>& look) {
  pictures = held;
  os::Surface surface = RunProgramScenario(kButtonSceneWidth, kButtonSceneHeight, kSteps, steps,
                                           {datafile}, look);
  // Cleared so that no later step writes through a pointer to the caller's pictures.
  pictures = nullptr;
  return surface;
}

}  // namespace korvel
