/*
 * Turns mouse presses, cursor checks and drags over the desktop and folder windows into icon work:
 * hit testing, selecting, opening, renaming, dragging and rubber bands. ClickDesktop and
 * ClickFolderContent are the entries; they offer the point to the name field, then branch on the
 * click phase, and a press goes to the icon under it or else starts a band. Both bands and Select
 * All select through RubberBandRule, which alters the shared event modifiers for a while and puts
 * them back. The code works on the current window in its local coordinates, so that window must be
 * set before a call.
 */
#include "desktop/icon_clicks.h"

#include <algorithm>

#include "desktop/desktop.h"
#include "desktop/desktop_icon_rects.h"
#include "desktop/desktop_roles.h"
#include "desktop/icon_drags.h"
#include "desktop/icon_geometry.h"
#include "desktop/icon_selection.h"
#include "desktop/icon_windows.h"
#include "desktop/name_editing.h"
#include "foundation/counted_strings.h"
#include "foundation/task_levels.h"
#include "platform/cursors.h"
#include "platform/event_queue.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/mouse_tracking.h"
#include "platform/pixel_rects.h"
#include "platform/shell_state.h"
#include "platform/update_passes.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "platform/window_tracking.h"
#include "platform/xor_feedback.h"
#include "store/current_window.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr PropertyKey kContentsKey = -6;
constexpr PropertyKey kMainViewKey = -33;
constexpr CursorId kAddYCursor = 1041;
constexpr CursorId kAddXCursor = 1040;
// The band scrolls a folder 2 units at a time, at most every 2 ticks.
constexpr int32_t kBandScrollUnits = 2;
constexpr uint32_t kBandScrollTicks = 2;

constexpr PixelRect kAnywhere{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX};

// Saturates instead of wrapping, so an edge computed past the 16-bit range stays on its own side:
// 40000 becomes 32767, where a plain cast would give -25536.
int16_t Short(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

bool Contains(const PixelRect& rect, const PixelPoint& point) {
  return RectContainsPoint(PackPoint(point), rect);
}

// The picture is tested before the label, so it wins where the two overlap, and the name is
// fetched and fitted just when the picture was missed.
IconHitPart PartOfIconAt(CellId icon, const PixelRect& picture, const PixelRect& sensitive,
                         const PixelPoint& mouse) {
  if (Contains(sensitive, mouse)) return IconHitPart::kPicture;
  CountedString name;
  ObjectNameText(icon, &name);
  if (Contains(IconLabelRect(picture, FitIconLabel(&name)), mouse)) return IconHitPart::kLabel;
  return IconHitPart::kNone;
}

bool NoModifier() {
  const EventModifiers& modifiers = GetEventModifiers();
  return !modifiers.xModifier && !modifiers.yModifier;
}

// The icons a band or Select All passes: after the first with neither modifier held, Shift
// counts as held, so that the first becomes Y and the rest X. The modifiers come back after.
class RubberBandRule {
 public:
  // The copy taken here decides how the whole pass behaves, so construct the rule after any
  // deliberate change to the modifiers and before the first Pass.
  RubberBandRule() : saved_(GetEventModifiers()) {}
  ~RubberBandRule() {
    EventModifiers& modifiers = MutableEventModifiers();
    modifiers.xModifier = saved_.xModifier;
    modifiers.yModifier = saved_.yModifier;
  }
  RubberBandRule(const RubberBandRule&) = delete;
  RubberBandRule& operator=(const RubberBandRule&) = delete;

  // The click comes before the modifier is set. With no modifier held and three icons, the first
  // is clicked plainly and the second and third with xModifier on. If the user held either
  // modifier, it applies unchanged to all three.
  void Pass(CellId icon) {
    ClickSelectIcon(icon);
    if (!passed_ && !saved_.xModifier && !saved_.yModifier) {
      MutableEventModifiers().xModifier = true;
    }
    passed_ = true;
  }
  // A band that met nothing, with neither modifier held, ends the name editing or, when
  // there is none, deselects everything.
  void Finish() const {
    if (passed_ || saved_.xModifier || saved_.yModifier) return;
    if (GetIconWindowState().renamingIcon != kNoCell) {
      EndNameEditing();
    } else {
      DeselectAllIcons();
    }
  }

 private:
  EventModifiers saved_;
  bool passed_ = false;
};

// A press on an icon's picture: a double click opens the selection; otherwise the icon is
// selected (unless it already is and no modifier asks for more), the windows are brought up
// to date and the selection is dragged.
void PressOnPicture(CellId icon, const PixelPoint& mouse, bool doubleClick) {
  // Opens the whole selection; the icon pressed is not passed on, so it opens as part of that
  // selection.
  if (doubleClick) {
    OpenSelectedIcons();
    return;
  }
  // A plain press on an icon that is already selected leaves the selection alone, so that several
  // selected icons can be dragged together.
  if ((GetIconFlags(icon) & kIconSelectedBit) == 0 || !NoModifier()) ClickSelectIcon(icon);
  UpdateWindowsFrontToBack();
  DragSelectedIcons(icon, mouse);
}

void PressOnIcon(const IconHit& hit, const PixelPoint& mouse, bool doubleClick) {
  // A label press starts renaming before the double click or the modifiers are looked at, so
  // neither matters here.
  if (hit.part == IconHitPart::kLabel) {
    StartNameEditing(hit.icon);
    return;
  }
  PressOnPicture(hit.icon, mouse, doubleClick);
}

void ToggleRoleButton(int32_t role) {
  if (role == kSelectorRole) {
    SetSelectorButton(!GetDesktopState().selectorButton);
    RedrawSelectorBox();
  } else {
    SetGroupButton(!GetDesktopState().groupButton);
    RedrawGroupBox();
  }
}

// A role slot that is filled but names something other than an object cell counts as unset.
bool RoleIsSet(int32_t role) {
  CellId object = kNoCell;
  return GetRoleObject(role, &object) && IsObjectCell(object);
}

// Works in two passes, icons in local coordinates and then document windows in screen coordinates.
// One rule serves both, so a window met after an icon extends the selection instead of starting a
// new one.
void DesktopBand() {
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  const PixelPoint start = LocalMousePoint();
  PixelRect band{start.v, start.h, start.v, start.h};
  TrackRectResize(local, &band, false);
  RubberBandRule rule;
  // Icons are collected before any is passed, so that selecting does not run while the rect list
  // is being walked.
  std::vector<CellId> met;
  for (const DesktopIconRect& rect : DesktopIconRects(GetCurrentWindow())) {
    if (RectsOverlap(rect.sensitive, band)) met.push_back(rect.icon);
  }
  for (const CellId icon : met) rule.Pass(icon);
  // The document windows stand on the desktop: their own icons are met by their rects.
  const WindowManagerState& manager = GetWindowManagerState();
  const OpenWindowRecord* desktopRecord = WindowRecordOf(manager.desktopRecord);
  // Without the desktop's record there is no offset to convert the band with, so the windows are
  // left out, but the band still has to be finished.
  if (desktopRecord == nullptr) {
    rule.Finish();
    return;
  }
  const PixelRect onScreen = ShiftedRect(band, desktopRecord->rect.left, desktopRecord->rect.top);
  met.clear();
  WindowRecordId at = manager.listHead;
  // The step limit ends the walk even if the records' next links form a loop.
  for (uint32_t steps = 0; at != kNoWindowRecord && steps <= kMaxWindowRecords; ++steps) {
    const OpenWindowRecord* record = WindowRecordOf(at);
    if (record == nullptr) break;
    if (at != manager.desktopRecord && record->layer == kDocumentLayer && record->shown != 0 &&
        IsObjectCell(record->owner) && RectsOverlap(record->rect, onScreen)) {
      met.push_back(record->owner);
    }
    at = record->next;
  }
  for (const CellId owner : met) rule.Pass(owner);
  rule.Finish();
}

PixelRect FolderIconArea(const PixelRect& local) {
  return PixelRect{local.top, local.left, Short(int32_t{local.bottom} - kFolderBarStrip),
                   local.right};
}

// The icons at the positions the band spans whose sensitive rects it meets.
void SelectFolderIconsInBand(const PixelRect& band) {
  const CellId folder = GetCurrentWindow();
  const int32_t scroll = FolderScrollPosition(folder);
  const int32_t count = IdCountInProperty(folder, kContentsKey);
  // Origin is where the first cell starts in window coordinates, 10 units further left per scroll
  // step: at scroll 2 it is -1, so a band edge at 99 lies 100 units into the row. Both indexes are
  // held at 0 or above, and last also at count - 1; an empty folder gives last = -1 and the loop
  // does not run.
  const int64_t origin = 19 - int64_t{10} * scroll;
  const int64_t first = std::max<int64_t>(0, (band.left - origin) / kFolderIconCellWidth);
  const int64_t last = std::min<int64_t>(
      int64_t{count} - 1, std::max<int64_t>(0, (band.right - origin) / kFolderIconCellWidth));
  RubberBandRule rule;
  for (int64_t index = first; index <= last; ++index) {
    int32_t icon = kNoCell;
    PixelRect picture;
    if (!IdInPropertyAt(folder, kContentsKey, static_cast<int32_t>(index), &icon) ||
        !IconPictureRect(FolderIconPosition(static_cast<int32_t>(index), scroll), kAnywhere,
                         &picture)) {
      continue;
    }
    if (RectsOverlap(IconSensitiveRect(icon, picture), band)) rule.Pass(icon);
  }
  rule.Finish();
}

// The folder's band keeps its anchor in content coordinates, so that it stretches across a
// scroll while the mouse lies past the left or right edge.
void FolderBand() {
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  const PixelRect area = FolderIconArea(local);
  const PixelPoint start = LocalMousePoint();
  // A press at 50 with the scroll at 4 anchors at 90. Once scrolled to 6 the anchor is drawn at 90
  // - 60 = 30, having moved with the icons.
  const int64_t anchorH = int64_t{start.h} + int64_t{10} * FolderScrollPosition(GetCurrentWindow());
  PixelPoint point = start;
  // Gives the whole band and the part inside the icon area. The clipped one is drawn; the whole
  // one selects, so icons scrolled out of view are still taken.
  auto band = [&]() {
    const int64_t h = anchorH - int64_t{10} * FolderScrollPosition(GetCurrentWindow());
    PixelRect out;
    RectFromPoints(PackPoint(Short(h), start.v), PackPoint(point), &out);
    PixelRect shown;
    IntersectRects(out, area, &shown);
    return std::pair{out, shown};
  };
  PixelRect drawn = band().second;
  // Inverting the same frame twice restores the pixels, so drawn must hold exactly the frame now
  // on screen, and it is inverted again before any change.
  InvertFrame(drawn);
  // Set back by one interval so that the first scroll need not wait. The unsigned difference below
  // stays right when the tick counter wraps.
  uint32_t scrolledTick = CurrentTicks() - kBandScrollTicks;
  bool down = true;
  while (down) {
    down = MouseStillDownLocal(&point);
    const uint32_t tick = CurrentTicks();
    const int32_t toward = point.h < area.left ? -1 : point.h >= area.right ? 1 : 0;
    if (down && toward != 0 && tick - scrolledTick >= kBandScrollTicks) {
      const int32_t before = FolderScrollPosition(GetCurrentWindow());
      // The frame comes off before the scroll, or its pixels would move with the content; the
      // window is repainted before the new frame goes on, or the repaint would spoil it.
      InvertFrame(drawn);
      ScrollFolderBy(toward * kBandScrollUnits);
      if (FolderScrollPosition(GetCurrentWindow()) != before) UpdateCurrentWindowNow();
      drawn = band().second;
      InvertFrame(drawn);
      scrolledTick = tick;
    }
    const PixelRect now = band().second;
    // After a scroll now equals drawn, so the frame is not drawn again. On release it stays put
    // until it is removed below the loop.
    if (down && !(now == drawn)) {
      InvertFrame(drawn);
      drawn = now;
      InvertFrame(drawn);
    }
    if (down) WaitForPointer();
  }
  // Removed before selecting, so that icons are not redrawn beneath an inverted frame.
  InvertFrame(drawn);
  SelectFolderIconsInBand(band().first);
}

void ChooseFolderCursor() {
  const InputState& input = GetInputState();
  if (input.controlKeyDown && !input.shiftKeyDown) {
    SelectCursor(kAddYCursor);
  } else if (input.shiftKeyDown && !input.controlKeyDown) {
    SelectCursor(kAddXCursor);
  } else {
    SelectCursor(kArrowCursor);
  }
}

}  // namespace

IconHit HitTestIcons(const PixelPoint& mouse) {
  const std::span<const DesktopIconRect> rects = DesktopIconRects(GetCurrentWindow());
  // A label is fitted only under a press within the icon's reach.
  for (auto at = rects.rbegin(); at != rects.rend(); ++at) {
    if (!InIconReach(*at, mouse)) continue;
    const IconHitPart part = PartOfIconAt(at->icon, at->picture, at->sensitive, mouse);
    if (part != IconHitPart::kNone) return IconHit{at->icon, part};
  }
  return IconHit{};
}

IconHit FolderIconAt(const PixelPoint& mouse) {
  const CellId folder = GetCurrentWindow();
  const int32_t scroll = FolderScrollPosition(folder);
  const int64_t offset = int64_t{mouse.h} + int64_t{10} * scroll - 10;
  // Must come before the division, which truncates towards zero: an offset of -5 would otherwise
  // give index 0 and hit the first icon.
  if (offset < 0) return IconHit{};
  const int64_t index = offset / kFolderIconCellWidth;
  int32_t icon = kNoCell;
  PixelRect picture;
  if (index >= IdCountInProperty(folder, kContentsKey) ||
      !IdInPropertyAt(folder, kContentsKey, static_cast<int32_t>(index), &icon) ||
      !IconPictureRect(FolderIconPosition(static_cast<int32_t>(index), scroll), kAnywhere,
                       &picture)) {
    return IconHit{};
  }
  const IconHitPart part =
      PartOfIconAt(icon, picture, IconSensitiveRect(icon, picture), mouse);
  return part == IconHitPart::kNone ? IconHit{} : IconHit{icon, part};
}

void OpenSelectedIcons() {
  const bool shift = GetEventModifiers().xModifier;
  for (const CellId icon : SelectedIcons()) {
    int32_t view = kNoCell;
    // What opens is the icon's main view (-33) when that is a live object, otherwise the icon
    // itself. The placement mark is set before the object is queued, so that it is there when the
    // update runs.
    const CellId opened = GetProperty(icon, kMainViewKey, &view) && IsObjectCell(view) ? view : icon;
    if (shift) SetProperty(opened, kWaitsForDefaultPlaceKey, 1);
    QueueObjectUpdate(opened);
  }
}

// Anchored to the bottom left: with bottom 600 and left 0 it spans 578 to 595 down and 15 to 165
// across. The group box shares that row from 170, leaving a gap of 5.
PixelRect SelectorBoxRect(const PixelRect& desktop) {
  return PixelRect{Short(desktop.bottom - 22), Short(desktop.left + 15), Short(desktop.bottom - 5),
                   Short(desktop.left + 165)};
}

PixelRect GroupBoxRect(const PixelRect& desktop) {
  return PixelRect{Short(desktop.bottom - 22), Short(desktop.left + 170),
                   Short(desktop.bottom - 5), Short(desktop.left + 319)};
}

PixelRect CornerBoxRect(const PixelRect& desktop) {
  return PixelRect{Short(desktop.bottom - 7), Short(desktop.right - 7), desktop.bottom,
                   desktop.right};
}

void ClickDesktop() {
  const PixelPoint mouse = LocalMousePoint();
  if (NameFieldClick(mouse)) return;
  switch (GetClickPhase()) {
    case kMouseDownPhase: {
      const bool doubleClick = IsDoubleClick();
      PixelRect local;
      GetCurrentWindowLocalRect(&local);
      // The boxes are tested before the icons, so they take a press where an icon lies beneath.
      // With its role unset a box is skipped and the press falls through.
      if (RoleIsSet(kSelectorRole) && Contains(SelectorBoxRect(local), mouse)) {
        ToggleRoleButton(kSelectorRole);
        return;
      }
      if (RoleIsSet(kGroupRole) && Contains(GroupBoxRect(local), mouse)) {
        ToggleRoleButton(kGroupRole);
        return;
      }
      // FIXME: the corner box should show the main window restored, which the os layer
      // cannot ask for yet; it takes the press so that nothing beneath it is selected.
      if (GetShellState().maximised && Contains(CornerBoxRect(local), mouse)) return;
      const IconHit hit = HitTestIcons(mouse);
      if (hit.part != IconHitPart::kNone) {
        PressOnIcon(hit, mouse, doubleClick);
      } else {
        DesktopBand();
      }
      return;
    }
    case kCursorPhase:
      SelectCursor(kArrowCursor);
      return;
    default:
      DesktopDragPhase(mouse);
      return;
  }
}

void ClickFolderContent() {
  const PixelPoint mouse = LocalMousePoint();
  if (NameFieldClick(mouse)) return;
  switch (GetClickPhase()) {
    case kMouseDownPhase: {
      const bool doubleClick = IsDoubleClick();
      const IconHit hit = FolderIconAt(mouse);
      if (hit.part != IconHitPart::kNone) {
        PressOnIcon(hit, mouse, doubleClick);
      } else {
        FolderBand();
      }
      return;
    }
    case kCursorPhase:
      ChooseFolderCursor();
      return;
    default:
      FolderDragPhase(mouse);
      return;
  }
}

void SelectAllInFolder() {
  EventModifiers& modifiers = MutableEventModifiers();
  const bool control = modifiers.yModifier;
  // Cleared before the rule is built, so that the rule's saved copy has it off and a held Control
  // does not change how the icons are selected.
  modifiers.yModifier = false;
  {
    // The inner scope ends the rule before Control is put back; its destructor would otherwise
    // overwrite yModifier with false. Finish is not called, so an empty folder leaves the
    // selection and any name editing as they were.
    RubberBandRule rule;
    for (const int32_t icon : IdsInProperty(GetCurrentWindow(), kContentsKey)) rule.Pass(icon);
  }
  MutableEventModifiers().yModifier = control;
}

}  // namespace korvel
