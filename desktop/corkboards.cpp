#include "desktop/corkboards.h"

#include <vector>

#include "desktop/drop_hilite.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_drops.h"
#include "desktop/icon_selection.h"
#include "platform/colours.h"
#include "platform/cursors.h"
#include "platform/desktop_pattern.h"
#include "platform/event_queue.h"
#include "platform/frame_buffer.h"
#include "platform/graphics_state.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/pixel_rects.h"
#include "platform/shell_state.h"
#include "platform/small_icons.h"
#include "platform/window_corkboards.h"
#include "platform/window_geometry.h"
#include "platform/window_invalidation.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "platform/window_tracking.h"
#include "platform/window_walks.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/interchange_reader.h"
#include "store/object_kinds.h"
#include "store/object_types.h"
#include "store/property_keys.h"

namespace korvel {

namespace {

// Seven layers of cork: glyph 229 in colour 74 up to glyph 223 in colour 80.
constexpr int32_t kFirstCorkGlyph = 229;
constexpr ColourIndex kFirstCorkColour = 74;
constexpr int32_t kCorkLayers = 7;
constexpr int32_t kCorkTileLog2 = 5;
constexpr int32_t kGrowCorner = 14;

void DrawCorkInRender() {
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  FillDesktopPattern(content);
  if (!IsScreenColour()) return;
  const SavedFillColour saved;
  for (int32_t layer = 0; layer < kCorkLayers; ++layer) {
    SetFillColour(static_cast<ColourIndex>(kFirstCorkColour + layer));
    TileGlyph(content, kFirstCorkGlyph - layer, content.left, content.top, kCorkTileLog2,
              kCorkTileLog2);
  }
}

CellId fittedCorkboard = kNoCell;
void FitMember(int32_t member) { KeepInsideCorkboard(member, fittedCorkboard); }

// The rubber band's rect in the corkboard's port and each member's rect (open or saved) in
// the main window's: the band moves by the corkboard's content origin.
struct BandSelection {
  PixelRect band;
  bool any = false;
};
BandSelection bandSelection;

void SelectMemberInBand(int32_t member) {
  PixelRect rect;
  GetOpenOrSavedWindowRect(member, &rect);
  if (!RectsOverlap(rect, bandSelection.band)) return;
  ClickSelectIcon(member);
  bandSelection.any = true;
  MutableEventModifiers().xModifier = true;  // the later ones join the first
}

void SelectMembersInBand() {
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  const PixelPoint start = LocalMousePoint();
  PixelRect band{start.v, start.h, start.v, start.h};
  TrackRectResize(content, &band, false);
  PixelRect board;
  GetOpenOrSavedWindowRect(GetCurrentWindow(), &board);
  const int32_t dh = board.left - content.left;
  const int32_t dv = board.top - content.top;
  bandSelection.band = PixelRect{PinToShort(band.top + dv), PinToShort(band.left + dh),
                                 PinToShort(band.bottom + dv), PinToShort(band.right + dh)};
  bandSelection.any = false;
  const EventModifiers saved = GetEventModifiers();
  ForEachIdInProperty(GetCurrentWindow(), kCorkboardMembersKey, SelectMemberInBand);
  MutableEventModifiers() = saved;
  if (!bandSelection.any && !saved.xModifier && !saved.yModifier) DeselectAllIcons();
}

}  // namespace

bool CreateCorkboardWindow(CellId object, int32_t) {
  return CreateObjectWindow(object, kCorkboardKind, {});
}

bool NewCorkboard(CellId* out) {
  CellId corkboard = kNoCell;
  if (!NewObjectOfType(kCorkboardTypeCode, &corkboard)) return false;
  PlaceAndQueueNewObject(corkboard);
  *out = corkboard;
  return true;
}

void NewCorkboardCommand() {
  CellId corkboard = kNoCell;
  NewCorkboard(&corkboard);
}

bool IsCorkboard(CellId object) {
  return IsObjectCell(object) && WindowKindOfObject(object) == kCorkboardKind;
}

bool FindOrMakeCorkboard(CellId* out) {
  if (FindWindowObject(IsCorkboard, out)) return true;
  if (FindPendingUpdate(IsCorkboard, out)) return true;
  return NewCorkboard(out);
}

void PutWindowIntoCorkboard(CellId object) {
  CellId corkboard = kNoCell;
  if (!FindOrMakeCorkboard(&corkboard)) return;
  MoveWindowIntoCorkboardAndFit(object, corkboard);
}

bool LayOutCorkboardObjects(CellId corkboard) {
  const CellId saved = fittedCorkboard;
  fittedCorkboard = corkboard;
  ForEachIdInProperty(corkboard, kCorkboardMembersKey, FitMember);
  fittedCorkboard = saved;
  return true;
}

void ReadCorkboardProperties(CellId corkboard) {
  int32_t number = 0;
  while (ReadPropertyHeader(&number)) {
    if (number != 0) {
      ReadCommonProperty(corkboard, number);
      continue;
    }
    std::vector<CellId> members;
    if (!ReadPropertyObjects(&members)) continue;
    for (CellId member : members) {
      if (!IsObjectCell(member) || !AddToCorkboard(member, corkboard)) NoteInterchangeIgnored();
    }
  }
  LayOutCorkboardObjects(corkboard);
}

void DrawCorkboard() {
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  DrawViaOffscreenBuffer(content, DrawCorkInRender);
}

void ClickCorkboard() {
  const int32_t phase = GetClickPhase();
  if (phase == kCursorPhase) {
    SelectCursor(kArrowCursor);
    return;
  }
  if (phase == kMouseDownPhase) {
    PixelRect content;
    GetCurrentWindowLocalRect(&content);
    const PixelPoint point = LocalMousePoint();
    if (point.h >= content.right - kGrowCorner && point.v >= content.bottom - kGrowCorner) {
      HandleGrowBoxPress();
      return;
    }
    SelectMembersInBand();
    return;
  }
  if (IsCurrentWindowLocked()) return;
  if (phase == kDragOverPhase) {
    HiliteCurrentWindowAsDropTarget();
  } else if (phase == kDropPhase) {
    DropSelectionOnIcon(GetCurrentWindow());
  }
}


void InvalidateSmallWindowContent(const PixelRect&) { InvalidateCurrentWindowContent(); }

}  // namespace korvel
