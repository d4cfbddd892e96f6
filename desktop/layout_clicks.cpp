/*
 * Turns mouse presses in a layout window into item actions: following links, resizing, popups,
 * selecting and dragging. ClickLayoutPress sends a press to the locked or the unlocked handler;
 * the unlocked one offers it to the open text field, then to ClickLayoutItems, then to
 * SelectItemsAt, and may end in DragSelection. Handlers work on a local copy of the layout state,
 * so one that changes it writes it back, and reads it afresh after calls that may have changed the
 * stored one. The popup's routines take no arguments and find their item through popupItem in the
 * view state, which ShowItemPopup sets.
 */
#include "desktop/layout_clicks.h"

#include <algorithm>
#include <vector>

#include "desktop/layout_drops.h"
#include "desktop/layout_geometry.h"
#include "desktop/layout_picture_items.h"
#include "desktop/layout_text_items.h"
#include "desktop/layout_view.h"
#include "desktop/layout_windows.h"
#include "platform/cursors.h"
#include "platform/event_queue.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/mouse_tracking.h"
#include "platform/popup_menus.h"
#include "platform/port_geometry.h"
#include "platform/print_setup.h"
#include "platform/raster_drawing.h"
#include "platform/screen_regions.h"
#include "platform/text_record_clicks.h"
#include "platform/text_records.h"
#include "platform/shell_state.h"
#include "platform/update_passes.h"
#include "platform/window_invalidation.h"
#include "platform/window_port.h"
#include "platform/window_regions.h"
#include "platform/window_tracking.h"
#include "platform/xor_feedback.h"
#include "store/current_window.h"
#include "store/document.h"

namespace korvel {

namespace {

constexpr int32_t kRoundedCorner = 12;
constexpr int32_t kSmallestTextWidth = 20;
constexpr int16_t kPopupList = 58;
constexpr int16_t kUpdatePictureItem = 3;
constexpr int16_t kRemoveLinkItem = 4;
constexpr int16_t kHideTitleItem = 5;
constexpr int16_t kShowTitleItem = 6;
constexpr int16_t kHidePictureItem = 7;
constexpr int16_t kShowPictureItem = 8;
constexpr int16_t kDiscardPictureItem = 9;
constexpr int16_t kFirstJustificationItem = 10;
// In the order of the popup's justification items: item 10 sets 0, item 11 sets 1, item 12 sets -2
// and item 13 sets -1. The routines in BuildItemPopup must keep the same order.
constexpr int16_t kJustifications[] = {0, 1, -2, -1};

// The right and bottom edges lie outside: a rect from 10 to 20 holds 10 through 19, and an empty
// rect holds no point.
bool Contains(const PixelRect& rect, PixelPoint point) {
  return point.h >= rect.left && point.h < rect.right && point.v >= rect.top &&
         point.v < rect.bottom;
}

// Reads the item again from the state, so a call before a change covers the old frame and one
// after it the new. An index that cannot be read does nothing.
void Invalidate(const LayoutState& state, int32_t index) {
  LayoutItem item;
  if (ReadLayoutItem(state, index, &item)) InvalidateItem(item, state);
}

void ToggleTitle() { ToggleWindowPictureFlag(0); }
void TogglePicture() { ToggleWindowPictureFlag(1); }
void DiscardPicture() { ToggleWindowPictureFlag(2); }
void RemoveLinkOfPopupItem() {
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return;
  Invalidate(state, GetLayoutViewState().popupItem);
  RemoveWindowLink(GetCurrentWindow(), state, GetLayoutViewState().popupItem);
  WriteCurrentLayout(state);
  Invalidate(state, GetLayoutViewState().popupItem);
}
void JustifyDefault() { SetTextItemJustification(kJustifications[0]); }
void JustifyCentre() { SetTextItemJustification(kJustifications[1]); }
void JustifyLeft() { SetTextItemJustification(kJustifications[2]); }
void JustifyRight() { SetTextItemJustification(kJustifications[3]); }

// Runs from ShowItemPopup while popupItem is set. Text items get the four justifications, window
// pictures their five commands, and other kinds an empty list.
void BuildItemPopup() {
  LayoutState state;
  LayoutItem item;
  if (!ReadCurrentLayout(&state) ||
      !ReadLayoutItem(state, GetLayoutViewState().popupItem, &item)) {
    return;
  }
  if (item.kind == kTextItem) {
    LayoutTextRecord record;
    if (!ReadTextRecord(item, &record)) return;
    const PopupRoutine routines[] = {JustifyDefault, JustifyCentre, JustifyLeft, JustifyRight};
    for (int16_t i = 0; i < 4; ++i) {
      AppendPopupListItem(kPopupList, static_cast<int16_t>(kFirstJustificationItem + i),
                          routines[i]);
    }
    return;
  }
  if (item.kind != kWindowPictureItem) return;
  WindowPictureRecord record;
  // An unreadable record counts as no flags set, so the popup then offers to show both title and
  // picture.
  const uint8_t flags = ReadWindowPictureRecord(item, &record) ? record.flags : 0;
  AppendPopupListItem(kPopupList, kUpdatePictureItem, UpdateWindowPicture);
  AppendPopupListItem(kPopupList, kRemoveLinkItem, RemoveLinkOfPopupItem);
  // The flag picks just the wording; the same toggle routine serves both the hide and the show
  // item.
  AppendPopupListItem(kPopupList, (flags & kTitleShown) != 0 ? kHideTitleItem : kShowTitleItem,
                      ToggleTitle);
  AppendPopupListItem(kPopupList,
                      (flags & kPictureShown) != 0 ? kHidePictureItem : kShowPictureItem,
                      TogglePicture);
  AppendPopupListItem(kPopupList, kDiscardPictureItem, DiscardPicture);
}

// Control-click on text item i: its link goes to the first other selected item, both ways.
void LinkTextItem(LayoutState& state, int32_t index) {
  Invalidate(state, index);
  // An existing pair is undone on both sides first. With no other item selected the click
  // therefore just unlinks; with the old partner selected, the loop below links the two again.
  const int32_t partner = ItemLinkIndex(state, index);
  if (partner >= 0) {
    SetItemLink(state, partner, -1);
    SetItemLink(state, index, -1);
  }
  for (int32_t other = 0; other < state.itemCount; ++other) {
    LayoutItem item;
    if (other == index || !ReadLayoutItem(state, other, &item) || !IsLiveItem(item) ||
        item.selected == 0) {
      continue;
    }
    // The new partner may itself be linked, and its old partner must let go or it would still
    // point here. With 1 and 2 linked, 2 selected and 3 clicked: 1 is set to -1, then 2 to 3 and 3
    // to 2.
    const int32_t its = ItemLinkIndex(state, other);
    if (its >= 0) SetItemLink(state, its, -1);
    if (SetItemLink(state, other, index)) SetItemLink(state, index, other);
    return;
  }
}

// Scrolls only when the press ends inside the pressed item, so sliding off it cancels. The target
// is read before tracking starts, and a link to an unreadable item gives no highlight at all.
void ScrollToLinkedItem(const LayoutItem& item, const LayoutState& state, int32_t linked) {
  LayoutItem target;
  if (item.kind != kTextItem || !ReadLayoutItem(state, linked, &target)) return;
  if (TrackItemPress(ItemViewRect(item, state), true)) ScrollToItem(target);
}

// The double-clicked text item opened for editing, the press placing its caret.
void OpenTextItemAtPress(int32_t index) {
  // The open field is closed before the state is read; a copy taken earlier would undo, when
  // written back below, whatever the closing stored.
  if (!EndLayoutTextEditing()) return;
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return;
  const bool opened = OpenItemText(state, index);
  if (opened) state.editedItem = index;
  WriteCurrentLayout(state);
  if (opened) RunFrontTextOperation();
}

// A handle of a text item dragged from the opposite corner: the item takes the new width and
// its text is wrapped to it again, its height following the text.
void ResizeTextItem(LayoutState& state, int32_t index, PixelPoint anchor) {
  LayoutItem item;
  if (!ReadLayoutItem(state, index, &item)) return;
  const PixelRect before = ItemViewRect(item, state);
  PixelRect rect = before;
  const PixelPoint press = LocalMousePoint();
  // The resize tracker is started with the mouse point set to the fixed corner, and the real press
  // point is put back once it returns.
  SetLocalMousePoint(anchor);
  TrackRectResize(state.content, &rect, true);
  SetLocalMousePoint(press);
  // Narrower than its margins and a glyph, a text has nowhere to wrap to.
  if (rect == before || rect.right - rect.left < kSmallestTextWidth) return;
  InvalidateItem(item, state);
  MarkDocumentDirty();
  // The rect is in window coordinates and items are kept in canvas coordinates, so the scroll
  // offset is added: a left edge at 30 with scrollH 100 is stored as 130, within the canvas
  // limits.
  item.left = ClampToCanvas(state.scrollH + rect.left);
  item.top = ClampToCanvas(state.scrollV + rect.top);
  item.width = ClampToCanvas(rect.right - rect.left);
  item.height = ClampToCanvas(rect.bottom - rect.top);
  // The item is stored before its text is wrapped, because RerenderItemText gets just the index
  // and must find the new width there. The extent comes after both, since the wrapping settles the
  // height.
  WriteLayoutItem(state, index, item);
  RerenderItemText(state, index);
  RecomputeLayoutExtent(state, PageSize());
  WriteCurrentLayout(state);
  UpdateLayoutScrollBars(state);
  Invalidate(state, index);
}

// A locked layout allows no selecting or editing: a press can activate a window picture or follow
// a text item's link, and other click phases are ignored.
void ClickLockedLayout(PixelPoint point) {
  if (GetClickPhase() != kMouseDownPhase) return;
  LayoutState state;
  std::vector<LayoutItem> items;
  if (!ReadCurrentLayout(&state)) return;
  ReadLayoutItems(state, &items);
  for (size_t i = 0; i < items.size(); ++i) {
    const LayoutItem& item = items[i];
    if (!IsLiveItem(item) || !Contains(ItemFrameRect(item, state), point)) continue;
    if (item.kind == kWindowPictureItem) {
      PressWindowPictureItem(item, state);
      return;
    }
    // A text item without a link does not end the search, so a later item under the same point can
    // still take the press.
    const int32_t linked = ItemLinkIndex(state, static_cast<int32_t>(i));
    if (item.kind == kTextItem && linked >= 0) {
      ScrollToLinkedItem(item, state, linked);
      return;
    }
  }
}

// The selected items' frames, in main-window coordinates, dragged as one outline.
void DragSelection() {
  LayoutState state;
  std::vector<LayoutItem> items;
  if (!ReadCurrentLayout(&state)) return;
  ReadLayoutItems(state, &items);
  TemporaryRegion outline;
  TemporaryRegion one;
  if (!outline.made() || !one.made()) return;
  const PortGeometry& port = GetPortGeometry();
  for (const LayoutItem& item : items) {
    if (!IsLiveItem(item) || item.selected == 0) continue;
    SetRegionToRect(one.get(), ItemFrameRect(item, state));
    OffsetRegion(one.get(), port.originH, port.originV);
    UnionRegions(outline.get(), one.get(), outline.get());
  }
  // LayoutAutoScroll can scroll the layout during the drag, so the starting offsets are kept and
  // the state is read again afterwards.
  const int32_t startH = state.scrollH;
  const int32_t startV = state.scrollV;
  int32_t dh = 0;
  int32_t dv = 0;
  const bool dragged = DragRegionOutline(outline.get(), &dh, &dv, LayoutAutoScroll);
  if (!ReadCurrentLayout(&state)) return;
  if (dragged) {
    // The outline's movement is on the screen; the scrolling done meanwhile is added to get the
    // movement on the canvas. Dragged 50 to the right while the layout scrolled 24, the items move
    // 74.
    dh += state.scrollH - startH;
    dv += state.scrollV - startV;
    if (dh != -32768 && dv != -32768 && (dh != 0 || dv != 0) && MarkDocumentDirty()) {
      InvalidateLayoutContent(state);
      MoveSelectedItems(state, dh, dv);
      InvalidateLayoutContent(state);
    }
  }
  // Done even when nothing moved, because auto-scrolling may have grown the extent during the
  // drag.
  RecomputeLayoutExtent(state, PageSize());
  WriteCurrentLayout(state);
  UpdateLayoutScrollBars(state);
}

void ClickUnlockedLayout(PixelPoint point) {
  if (GetClickPhase() == kCursorPhase) {
    EditedItemCursor(point);
    return;
  }
  if (GetClickPhase() != kMouseDownPhase) return;
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return;
  MutableLayoutViewState().updateRect = state.content;
  // A press in the open field goes to the text; anywhere else it closes the field first, and
  // a field that cannot close takes nothing else.
  if (HasFrontTextRecord() && FrontTextVisibleRectContains(point)) {
    RunFrontTextOperation();
    return;
  }
  if (!EndLayoutTextEditing()) return;
  int32_t index = -1;
  // Handles, popup boxes and special clicks come before selection, so a press they take leaves the
  // selection as it was.
  if (ClickLayoutItems(point, &index)) return;
  // A drag needs an item left selected under the point and the button still held. A shift press
  // that deselects returns false and so starts no drag.
  if (SelectItemsAt(point, GetEventModifiers().xModifier, &index) && IsButtonStillDown()) {
    DragSelection();
  }
}

}  // namespace

// Presses and cursor checks both pass through here, and the handlers tell them apart by the click
// phase. Points outside the content do nothing.
void ClickLayoutPress(PixelPoint point) {
  LayoutState state;
  if (!ReadCurrentLayout(&state) || !Contains(state.content, point)) return;
  if (state.locked != 0) {
    ClickLockedLayout(point);
  } else {
    ClickUnlockedLayout(point);
  }
}

// Highlights the rect while the pointer is inside it and returns whether the press ended there.
// The caller acts on true alone, so the user can cancel by sliding off.
bool TrackItemPress(const PixelRect& rect, bool rounded) {
  auto invert = [&] {
    if (rounded) {
      InvertRoundCornerBox(rect, kRoundedCorner);
    } else {
      InvertScreenRect(rect);
    }
  };
  PixelPoint point;
  // A button already released counts as a hit, without any highlight.
  if (!MouseStillDownLocal(&point)) return true;
  bool inside = true;
  invert();
  // Each check waits for the pointer or a tick: without the wait the press never sees its
  // release where events arrive only while the program waits, and spins where they do not.
  do {
    // Inverting twice restores the pixels, so the rect is inverted only when the pointer crosses
    // its edge, not at each check.
    const bool now = Contains(rect, point);
    if (now != inside) {
      invert();
      inside = now;
    }
    WaitForPointer();
  } while (MouseStillDownLocal(&point));
  // The inside flag, not the point, tells whether the rect is inverted now: the loop's last call
  // may have moved the point since the flag was set.
  if (inside) invert();
  return Contains(rect, point);
}

void PressWindowPictureItem(const LayoutItem& item, const LayoutState& state) {
  WindowPictureRecord record;
  if (!ReadWindowPictureRecord(item, &record)) return;
  if (TrackItemPress(ItemViewRect(item, state), IsButtonLikeItem(item))) {
    QueueObjectUpdate(record.object);
  }
}

void ScrollToItem(const LayoutItem& item) {
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return;
  // Without a print setup the page width is given as 0.
  const int32_t pageWidth = EnsurePrintSetup() ? PageSize().width : 0;
  int32_t dh = 0;
  int32_t dv = 0;
  ScrollOffsetsToItem(item, state, pageWidth, &dh, &dv);
  // Both distances were worked out from the same state before either scroll, so the first does not
  // alter the second.
  ScrollLayoutBy(false, dh);
  ScrollLayoutBy(true, dv);
}

// Items are tried in index order, each through all its tests before the next, and the first to
// take the press wins. True means the press is used up, even if nothing changed; index is set only
// then.
bool ClickLayoutItems(PixelPoint point, int32_t* index) {
  const bool doubleClick = IsDoubleClick();
  LayoutState state;
  std::vector<LayoutItem> items;
  if (!ReadCurrentLayout(&state)) return false;
  ReadLayoutItems(state, &items);
  const EventModifiers& modifiers = GetEventModifiers();
  for (size_t n = 0; n < items.size(); ++n) {
    const int32_t i = static_cast<int32_t>(n);
    const LayoutItem& item = items[n];
    if (!IsLiveItem(item)) continue;
    int32_t handle = 0;
    int32_t anchorH = 0;
    int32_t anchorV = 0;
    // Handles and the popup box are tested before the frame, so they work where they reach outside
    // it.
    if (item.selected != 0 && FindItemHandle(item, state, state.content, point.h, point.v,
                                             &handle, &anchorH, &anchorV)) {
      *index = i;
      if (doubleClick) {
        InvalidateItem(item, state);
        ResetItemSize(state, i);
        Invalidate(state, i);
        RecomputeLayoutExtent(state, PageSize());
        WriteCurrentLayout(state);
      } else if (item.kind == kTextItem) {
        // PixelPoint takes the vertical coordinate first.
        ResizeTextItem(state, i, PixelPoint{static_cast<int16_t>(anchorV),
                                            static_cast<int16_t>(anchorH)});
      }
      return true;
    }
    if (Contains(ItemPopupBox(item, state), point)) {
      *index = i;
      ShowItemPopup(i);
      return true;
    }
    if (!Contains(ItemFrameRect(item, state), point)) continue;
    // Tracking is part of the condition: a press released outside the item links nothing and goes
    // on to the tests below.
    if (item.kind == kTextItem && modifiers.yModifier &&
        TrackItemPress(ItemViewRect(item, state), IsButtonLikeItem(item))) {
      *index = i;
      LinkTextItem(state, i);
      Invalidate(state, i);
      return true;
    }
    if (item.kind == kTextItem && modifiers.rightButtonModifier) {
      *index = i;
      const int32_t linked = ItemLinkIndex(state, i);
      if (linked >= 0) ScrollToLinkedItem(item, state, linked);
      return true;
    }
    if (item.kind == kTextItem && doubleClick) {
      *index = i;
      OpenTextItemAtPress(i);
      return true;
    }
    if (item.kind == kWindowPictureItem && doubleClick) {
      *index = i;
      PressWindowPictureItem(item, state);
      return true;
    }
  }
  return false;
}

bool SelectItemsAt(PixelPoint point, bool shift, int32_t* index) {
  LayoutState state;
  std::vector<LayoutItem> items;
  if (!ReadCurrentLayout(&state)) return false;
  ReadLayoutItems(state, &items);
  auto inFrame = [&](const LayoutItem& item) {
    return IsLiveItem(item) && Contains(ItemFrameRect(item, state), point);
  };
  // First pass, over selected items under the point. A plain press keeps the whole selection, so
  // that several items can be dragged together; a shift press deselects each one hit and returns
  // false.
  bool onSelected = false;
  bool hit = false;
  for (size_t n = 0; n < items.size(); ++n) {
    LayoutItem& item = items[n];
    if (item.selected == 0 || !inFrame(item)) continue;
    onSelected = true;
    if (shift) {
      item.selected = 0;
      WriteLayoutItem(state, static_cast<int32_t>(n), item);
      InvalidateItem(item, state);
    } else {
      *index = static_cast<int32_t>(n);
      hit = true;
    }
  }
  if (onSelected) return hit;
  bool chosen = false;
  // Goes from the last item to the first. With unselected items 2 and 5 under the point, a plain
  // press selects 5 and deselects the rest; a shift press selects both and leaves index at 2. A
  // plain press on no item clears the selection.
  for (size_t n = items.size(); n-- > 0;) {
    LayoutItem& item = items[n];
    if (!IsLiveItem(item)) continue;
    const bool select = inFrame(item) && (shift || !chosen);
    if (select) {
      chosen = true;
      *index = static_cast<int32_t>(n);
      hit = true;
      if (item.selected == 0) {
        item.selected = 1;
        WriteLayoutItem(state, static_cast<int32_t>(n), item);
        InvalidateItem(item, state);
      }
    } else if (!shift && item.selected != 0) {
      item.selected = 0;
      WriteLayoutItem(state, static_cast<int32_t>(n), item);
      InvalidateItem(item, state);
    }
  }
  return hit;
}

// Called repeatedly by DragRegionOutline during a drag; while the pointer is outside the content,
// each call scrolls one step of 12 toward it.
void LayoutAutoScroll(PixelPoint point) {
  LayoutState state;
  if (!ReadCurrentLayout(&state) || Contains(state.content, point)) return;
  constexpr int32_t kStep = 12;
  const PixelRect& c = state.content;
  const int32_t dv = point.v < c.top ? -kStep : point.v >= c.bottom ? kStep : 0;
  const int32_t dh = point.h < c.left ? -kStep : point.h >= c.right ? kStep : 0;
  // At the end of the scroll range the extent is grown first, so a drag can carry items beyond the
  // present canvas end. The state is written back before ScrollLayoutBy, which is not handed this
  // copy.
  if (dv > 0 && state.scrollV >= LayoutScrollRangeV(state)) GrowExtentForAutoScroll(state, true);
  if (dh > 0 && state.scrollH >= LayoutScrollRangeH(state)) GrowExtentForAutoScroll(state, false);
  WriteCurrentLayout(state);
  UpdateLayoutScrollBars(state);
  if (dv == 0 && dh == 0) return;
  // The window is drawn at once, before and after scrolling, because the drag is still running and
  // has not returned to the caller.
  UpdateCurrentWindowNow();
  if (dv != 0) ScrollLayoutBy(true, dv);
  if (dh != 0) ScrollLayoutBy(false, dh);
  UpdateCurrentWindowNow();
}

void ShowItemPopup(int32_t index) {
  LayoutState state;
  LayoutItem item;
  if (!ReadCurrentLayout(&state) || !ReadLayoutItem(state, index, &item) ||
      (item.kind != kTextItem && item.kind != kWindowPictureItem)) {
    return;
  }
  LayoutViewState& view = MutableLayoutViewState();
  const int32_t saved = view.popupItem;
  // The popup's routines read this index, so it must be set before the popup runs. The former
  // value is put back afterwards.
  view.popupItem = index;
  const PixelRect box = ItemPopupBox(item, state);
  SelectCursor(kArrowCursor);
  RunPopupAtPoint(box.left, box.top, BuildItemPopup);
  view.popupItem = saved;
}

void SetTextItemJustification(int16_t code) {
  LayoutState state;
  LayoutItem item;
  LayoutTextRecord record;
  // Choosing the justification the item already has returns here, leaving the document unmarked.
  if (!ReadCurrentLayout(&state) ||
      !ReadLayoutItem(state, GetLayoutViewState().popupItem, &item) ||
      !ReadTextRecord(item, &record) || record.justification == code) {
    return;
  }
  record.justification = code;
  // The record is stored before the text is rendered again, since RerenderItemText is given only
  // the index. The extent follows, as the item's size may have changed.
  WriteTextRecord(item, record);
  MarkDocumentDirty();
  RerenderItemText(state, GetLayoutViewState().popupItem);
  RecomputeLayoutExtent(state, PageSize());
  WriteCurrentLayout(state);
}

}  // namespace korvel
