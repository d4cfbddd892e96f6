/*
 * Keeps one window's icon rects between calls and rebuilds them when their sources change. A
 * lookup gathers the window, two role slots and the store's write stamps, and compares them with
 * the set saved at the last build. If they are equal the kept rects are returned; otherwise the
 * contents are walked again and the new set is saved with them.
 */
#include "desktop/desktop_icon_rects.h"

#include "desktop/icon_geometry.h"
#include "platform/pixel_rects.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/store_stamps.h"

namespace korvel {

namespace {

constexpr PropertyKey kDesktopPositionKey = -107;
constexpr PixelRect kAnywhere{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX};

DesktopIconRectsState state;

CellId RoleSlot(int32_t role) { return GetRoleSlotState().roles[static_cast<size_t>(role)]; }

// The shape classes read the subtype (the cell space), the trash's and File's roles, the
// trash's contents (its list block) and a result's subkind (its window state block).
DesktopIconRectsSource CurrentSource(CellId window) {
  return DesktopIconRectsSource{window,
                                RoleSlot(kTrashRole),
                                RoleSlot(kFileFolderRole),
                                CellStamp(),
                                BlockStamp(),
                                PropertyStamp(kFolderContentsKey),
                                PropertyStamp(kDesktopPositionKey),
                                PropertyStamp(kWindowStateKey)};
}

}  // namespace

void ResetDesktopIconRects() { state = DesktopIconRectsState{}; }

std::vector<DesktopIconRect> MakeDesktopIconRects(CellId window) {
  std::vector<DesktopIconRect> rects;
  for (const int32_t icon : IdsInProperty(window, kFolderContentsKey)) {
    int32_t packed = 0;
    // Contents without a place or a picture rect are skipped, so an index into the result is not
    // an index into the contents list.
    if (!GetProperty(icon, kDesktopPositionKey, &packed)) continue;
    const PixelPoint at = UnpackDesktopPosition(packed);
    DesktopIconRect rect;
    rect.icon = icon;
    if (!IconPictureRect(IconPosition{at.v, at.h}, kAnywhere, &rect.picture)) continue;
    rect.sensitive = IconSensitiveRect(icon, rect.picture);
    // For an icon placed at 100,100 the widest label spans 92 to 140 across and 133 to 146 down,
    // and the reach covers at least that.
    UnionRects(rect.sensitive, WidestIconLabelRect(rect.picture), &rect.reach);
    rects.push_back(rect);
  }
  return rects;
}

std::span<const DesktopIconRect> DesktopIconRects(CellId window) {
  // Taken before the rebuild, so a write during it leaves the saved stamps behind and the next
  // call builds again. Asking for another window also replaces the kept rects.
  const DesktopIconRectsSource source = CurrentSource(window);
  if (!state.made || !(state.source == source)) {
    state.rects = MakeDesktopIconRects(window);
    state.source = source;
    state.made = true;
  }
  return state.rects;
}

PixelRect WidestIconLabelRect(const PixelRect& picture) {
  return IconLabelRect(picture, kIconLabelWidth);
}

}  // namespace korvel
