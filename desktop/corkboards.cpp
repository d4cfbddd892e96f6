/*
 * Runs corkboard windows, which hold other windows as members: drawing the cork, selecting and
 * dropping, reading from interchange text and rendering the whole board to a picture. Membership
 * is an id list in a property of the board. Walks over that list hand their callback nothing but a
 * member id, so fitting, band selection and drawing leave their context in file-level variables
 * first. Member rects are in the main window's coordinates, while mouse and drawing work in the
 * board's own port, so both shift by the difference of the two origins.
 */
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
#include "platform/kind_switchboard.h"
#include "platform/pictures.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/pixel_rects.h"
#include "platform/shell_state.h"
#include "platform/small_icons.h"
#include "store/block_store.h"
#include "store/property_table.h"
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
// A power of two: 5 gives tiles of 32 by 32.
constexpr int32_t kCorkTileLog2 = 5;
constexpr int32_t kGrowCorner = 14;

void DrawCorkInRender() {
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  const bool colour = IsScreenColour();
  // Under a first layer that inks all of its tile the pattern would never show.
  if (!colour || !GlyphFillsCell(kFirstCorkGlyph, kCorkTileLog2, kCorkTileLog2)) {
    FillDesktopPattern(content);
  }
  if (!colour) return;
  const SavedFillColour saved;
  for (int32_t layer = 0; layer < kCorkLayers; ++layer) {
    SetFillColour(static_cast<ColourIndex>(kFirstCorkColour + layer));
    TileGlyph(content, kFirstCorkGlyph - layer, content.left, content.top, kCorkTileLog2,
              kCorkTileLog2);
  }
}

// The board being fitted, for FitMember; valid only during the walk in LayOutCorkboardObjects.
CellId fittedCorkboard = kNoCell;
// Carries the picture out of the captureless lambda in RenderMemberPicture, and is empty again
// once that has taken it.
MemHandle renderedMemberPicture = kNoMemHandle;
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
  // The band starts with no extent at the pressed point and grows as the mouse is tracked.
  PixelRect band{start.v, start.h, start.v, start.h};
  TrackRectResize(content, &band, false);
  PixelRect board;
  GetOpenOrSavedWindowRect(GetCurrentWindow(), &board);
  // With the board at 300 in the main window and its content starting at 0, dh is 300 and a band
  // edge at 20 becomes 320. The sums are made in 32 bits and pinned to the short range afterwards.
  const int32_t dh = board.left - content.left;
  const int32_t dv = board.top - content.top;
  bandSelection.band = PixelRect{PinToShort(band.top + dv), PinToShort(band.left + dh),
                                 PinToShort(band.bottom + dv), PinToShort(band.right + dh)};
  bandSelection.any = false;
  // The walk forces xModifier on after its first hit, so the user's real modifiers are kept here,
  // restored after the walk and used for the test below.
  const EventModifiers saved = GetEventModifiers();
  ForEachIdInProperty(GetCurrentWindow(), kCorkboardMembersKey, SelectMemberInBand);
  MutableEventModifiers() = saved;
  // A band that met no member clears the selection, unless a modifier asked to keep it.
  if (!bandSelection.any && !saved.xModifier && !saved.yModifier) DeselectAllIcons();
}

// A member's window rendered to a picture, kept as a block in its runtime attribute 12 for the
// drawing of the whole board.
void DropMemberPicture(int32_t member);

void RenderMemberPicture(int32_t member) {
  // The old picture goes first, so a failed render leaves the member with none instead of an
  // outdated one.
  DropMemberPicture(member);
  RunInObjectWindow(member, [] {
    if (!RenderWindowToPicture(&renderedMemberPicture)) FreeMemHandleVar(&renderedMemberPicture);
  });
  const MemHandle handle = renderedMemberPicture;
  // Ownership moves to the local handle. From here each failure must free what it holds: the
  // handle if it could not become a block, the block if the member could not store it.
  renderedMemberPicture = kNoMemHandle;
  BlockId block = kNoBlock;
  if (handle == kNoMemHandle) return;
  if (!AdoptHandleAsBlock(handle, &block)) {
    FreeMemHandle(handle);
    return;
  }
  if (!SetRuntimeAttribute(member, kCorkboardValueAttribute, block)) FreeBlock(block);
}

void DropMemberPicture(int32_t member) {
  int32_t block = kNoBlock;
  if (!GetRuntimeAttribute(member, kCorkboardValueAttribute, &block)) return;
  // The attribute is removed before its block is freed, so that it never names a freed block.
  RemoveRuntimeAttribute(member, kCorkboardValueAttribute);
  FreeBlock(block);
}

// Inside the render: the board's content, its members' rects (in the main window) moved by
// the board's origin.
struct BoardDrawing {
  PixelRect content;
  PixelRect board;
};
BoardDrawing boardDrawing;

void DrawMemberPicture(int32_t member) {
  int32_t block = kNoBlock;
  PixelRect frame;
  // A member whose rendering failed has no picture and is left out; the others are still drawn.
  if (!GetRuntimeAttribute(member, kCorkboardValueAttribute, &block) ||
      !GetPictureBounds(block, &frame)) {
    return;
  }
  PixelRect rect;
  GetOpenOrSavedWindowRect(member, &rect);
  // A member at 340 on a board at 300, with content starting at 0, is drawn at 40.
  const int32_t left = rect.left - boardDrawing.board.left + boardDrawing.content.left;
  const int32_t top = rect.top - boardDrawing.board.top + boardDrawing.content.top;
  // The size comes from the picture's own frame, not from the member's rect, so a picture 120 wide
  // is drawn 120 wide.
  DrawPicture(PixelRect{PinToShort(top), PinToShort(left),
                        PinToShort(top + int32_t{frame.bottom} - frame.top),
                        PinToShort(left + int32_t{frame.right} - frame.left)},
              block);
}

void DrawBoardPictures(void* corkboard) {
  EraseRectToBackground(boardDrawing.content);
  // The pointer is to the local id in CorkboardToPicture, which stays alive for the whole render.
  ForEachIdInProperty(*static_cast<const CellId*>(corkboard), kCorkboardMembersKey,
                      DrawMemberPicture);
}

}  // namespace

bool CorkboardToPicture(MemHandle* picture) {
  *picture = kNoMemHandle;
  if (!HasCurrentWindowRecord()) return false;
  CellId corkboard = GetCurrentWindow();
  // Members are rendered in their own windows before the board's render begins, which then only
  // replays the finished pictures.
  ForEachIdInProperty(corkboard, kCorkboardMembersKey, RenderMemberPicture);
  GetCurrentWindowLocalRect(&boardDrawing.content);
  GetOpenOrSavedWindowRect(corkboard, &boardDrawing.board);
  // The result is held back so that the members' temporary pictures are dropped on failure as well
  // as success.
  const bool made = RenderToPicture(boardDrawing.content, &corkboard, DrawBoardPictures, picture);
  ForEachIdInProperty(corkboard, kCorkboardMembersKey, DropMemberPicture);
  return made;
}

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
  // A new corkboard is queued before it has a window. Looking among the pending updates finds it
  // there, so that two requests in a row do not make two boards.
  if (FindPendingUpdate(IsCorkboard, out)) return true;
  return NewCorkboard(out);
}

void PutWindowIntoCorkboard(CellId object) {
  CellId corkboard = kNoCell;
  if (!FindOrMakeCorkboard(&corkboard)) return;
  MoveWindowIntoCorkboardAndFit(object, corkboard);
}

bool LayOutCorkboardObjects(CellId corkboard) {
  // Saved and restored, so that a layout started inside another one leaves the outer board in
  // place.
  const CellId saved = fittedCorkboard;
  fittedCorkboard = corkboard;
  ForEachIdInProperty(corkboard, kCorkboardMembersKey, FitMember);
  fittedCorkboard = saved;
  return true;
}

void ReadCorkboardProperties(CellId corkboard) {
  int32_t number = 0;
  while (ReadPropertyHeader(&number)) {
    // Property 0 is the member list; other numbers go to the common reader.
    if (number != 0) {
      ReadCommonProperty(corkboard, number);
      continue;
    }
    std::vector<CellId> members;
    if (!ReadPropertyObjects(&members)) {
      // Members given in another form (references, a block) are not members.
      if (!InterchangeFailed()) NoteInterchangeIgnored();
      continue;
    }
    for (CellId member : members) {
      // One unusable member is noted and skipped, and the rest of the list is still added.
      if (!IsObjectCell(member) || !AddToCorkboard(member, corkboard)) NoteInterchangeIgnored();
    }
  }
  // Fitting waits until all properties are read, when the board's members are complete.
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
    // With content ending at 200 on both axes, a press from 186 onwards in both directions is in
    // the grow corner; it must be tested first, or the press would start a band.
    if (point.h >= content.right - kGrowCorner && point.v >= content.bottom - kGrowCorner) {
      HandleGrowBoxPress();
      return;
    }
    SelectMembersInBand();
    return;
  }
  // The lock is tested only here, so a locked board still shows its cursor, grows and selects
  // members, but takes no drops.
  if (IsCurrentWindowLocked()) return;
  if (phase == kDragOverPhase) {
    HiliteCurrentWindowAsDropTarget();
  } else if (phase == kDropPhase) {
    DropSelectionOnIcon(GetCurrentWindow());
  }
}


// The rect is ignored and the whole content is redrawn.
void InvalidateSmallWindowContent(const PixelRect&) { InvalidateCurrentWindowContent(); }

}  // namespace korvel
