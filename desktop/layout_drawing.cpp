/*
 * Draws the current layout in its window, renders it to a picture and builds name labels. For the
 * window, drawing goes through an offscreen buffer whose callback reads the layout again, limits
 * the port to the content and runs one pass: erase, items in index order, page boundaries, open
 * text field. The picture path runs the same pass from its own callback, on a copy of the state
 * with no scroll. Both paths must set updateRect and drawAll in the shared layout view state
 * before the items are walked, because the walk filters by them.
 */
#include "desktop/layout_drawing.h"

#include <algorithm>
#include <vector>

#include "desktop/layout_geometry.h"
#include "desktop/layout_text_items.h"
#include "desktop/layout_view.h"
#include "desktop/layout_windows.h"
#include "foundation/dates.h"
#include "foundation/string_lists.h"
#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/frame_parts.h"
#include "platform/graphics_state.h"
#include "platform/pictures.h"
#include "platform/port_geometry.h"
#include "platform/print_setup.h"
#include "platform/raster_drawing.h"
#include "platform/scroll_bars.h"
#include "platform/shaded_shapes.h"
#include "platform/small_icons.h"
#include "platform/text_drawing.h"
#include "platform/text_record_drawing.h"
#include "platform/text_records.h"
#include "platform/text_styles.h"
#include "store/block_store.h"
#include "store/object_names.h"

namespace korvel {

namespace {

constexpr int32_t kPopupGlyph = 199;
constexpr ColourIndex kPopupColour = 68;
constexpr int16_t kCaptionList = 58;
constexpr int16_t kCaptionGapItem = 2;
constexpr int32_t kCaptionBaseline = 8;
constexpr int32_t kNameLabelStyle = 5;
constexpr int32_t kNameLabelLeft = 12;
constexpr int32_t kNameLabelTop = 4;

// Rectangles that do not meet give an inverted result: spans from 0 to 40 and from 50 to 90 yield
// left 50 and right 40. A caller that needs a real area has to test for right <= left and bottom
// <= top, as DrawOpenField does.
PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
  return {std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
          std::min(a.right, b.right)};
}

bool ForPicture() { return GetGraphicsState().drawingForPicture; }

// The port rect of a draw, restored after it.
class PortRectScope {
 public:
  // The initializer saves the old rectangle before the body overwrites it, so the order of the two
  // matters.
  explicit PortRectScope(const PixelRect& rect) : saved_(GetPortGeometry().portRect) {
    MutablePortGeometry().portRect = rect;
  }
  ~PortRectScope() { MutablePortGeometry().portRect = saved_; }
  PortRectScope(const PortRectScope&) = delete;
  PortRectScope& operator=(const PortRectScope&) = delete;

 private:
  PixelRect saved_;
};

// Puts the saved bold state back when the scope ends, so that measuring or drawing a caption
// without bold does not change the text drawn after it.
class BoldScope {
 public:
  BoldScope() { SaveBoldState(&saved_); }
  ~BoldScope() { RestoreBoldState(saved_); }
  BoldScope(const BoldScope&) = delete;
  BoldScope& operator=(const BoldScope&) = delete;

 private:
  TextStatePair saved_;
};

void DrawPopupBox(const LayoutItem& item, const LayoutState& state) {
  if (state.locked != 0) return;
  const PixelRect box = ItemPopupBox(item, state);
  DrawSmallIconInColour(kPopupGlyph, box.left, box.top, IconColour(kPopupColour));
}

// The open field over the items, erased first but while printing. Its visible rectangle
// bounds it: the layout rectangle runs on far below the field, over the items under it.
void DrawOpenField() {
  if (!HasFrontTextRecord()) return;
  PixelRect visible;
  GetFrontTextVisibleRect(&visible);
  const PixelRect field = Intersection(visible, GetPortGeometry().portRect);
  if (field.bottom <= field.top || field.right <= field.left) return;
  if (!GetPortGeometry().printingFlag) EraseRectToBackground(field);
  DrawTextLines();
}

void DrawLayoutPass(const LayoutState& state) {
  ErasePort();
  DrawItemList(state);
  DrawPageBreaks(state);
  DrawOpenField();
}

void DrawItemsInBuffer() { DrawLayoutItems(); }

// Here drawAll depends on the selection: with items selected the walk keeps to those, with none it
// stops filtering by selection. RenderLayoutToPicture puts the old value back afterwards.
void DrawLayoutForPicture(void* argument) {
  const LayoutState& state = *static_cast<const LayoutState*>(argument);
  MutableLayoutViewState().drawAll = !AnyItemSelected(state);
  DrawLayoutPass(state);
}

struct NameLabel {
  CountedString name;
  int16_t baseline = 0;
};

void DrawNameLabel(void* argument) {
  const NameLabel& label = *static_cast<const NameLabel*>(argument);
  ErasePort();
  const BoldScope bold;
  ApplyTextStyle(kNameLabelStyle);
  DrawPascalText(label.name, kNameLabelLeft, kNameLabelTop + label.baseline);
}

}  // namespace

// ItemCaptionRect measures the string built here and DrawItemCaption draws it, so a change to the
// text alters width and drawing together.
void ItemCaptionText(const WindowPictureRecord& record, CountedString* out) {
  ObjectNameText(record.object, out);
  CountedString piece;
  CopyListString(&piece, kCaptionList, kCaptionGapItem);
  AppendCountedString(out, piece);
  piece = CountedString{};
  FormatSeconds1904(record.time, &piece);
  AppendCountedString(out, piece);
}

PixelRect ItemCaptionRect(const LayoutItem& item, const LayoutState& state) {
  WindowPictureRecord record;
  if (item.kind != kWindowPictureItem || !ReadWindowPictureRecord(item, &record)) return {};
  if ((record.flags & kTitleShown) == 0 || (record.flags & kPictureDiscarded) != 0) return {};
  CountedString caption;
  ItemCaptionText(record, &caption);
  // Bold must be off here just as in DrawItemCaption, or the text would not match its rectangle.
  // With a view at left 50 and top 100 and a caption 120 wide, the result runs from 66 to 186 and
  // its bottom is 100, directly above the picture.
  const BoldScope bold;
  ClearBold();
  const PixelRect view = ItemViewRect(item, state);
  return {ClampToWord(view.top - kCaptionBandHeight), ClampToWord(view.left + 16), view.top,
          ClampToWord(view.left + 16 + MeasurePascalText(caption))};
}

void DrawLayoutContent() {
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return;
  if (!ForPicture()) RedrawScrollBars();
  // The callback takes no argument, so DrawLayoutItems reads the layout afresh instead of
  // receiving this state.
  DrawViaOffscreenBuffer(state.content, DrawItemsInBuffer);
}

void DrawLayoutItems() {
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return;
  LayoutViewState& view = MutableLayoutViewState();
  view.updateRect = Intersection(GetPortGeometry().portRect, state.content);
  view.drawAll = true;
  // The pass begins by erasing the port and later cuts the open field to it, so the narrowed port
  // keeps both inside the content.
  const PortRectScope port(view.updateRect);
  DrawLayoutPass(state);
}

void DrawItemList(const LayoutState& state) {
  std::vector<LayoutItem> items;
  ReadLayoutItems(state, &items);
  const LayoutViewState& view = GetLayoutViewState();
  for (size_t i = 0; i < items.size(); ++i) {
    const LayoutItem& item = items[i];
    // Unselected items are left out only while a selection is rendered to a picture;
    // DrawLayoutItems sets drawAll for the window.
    if (!IsLiveItem(item) || (item.selected == 0 && !view.drawAll)) continue;
    const PixelRect frame = ItemFrameRect(item, state);
    if (!RectsMeet(GrownRect(frame, 3), view.updateRect)) continue;
    // A button-like item clears its frame first, so that items with a lower index do not show
    // through it.
    if (IsButtonLikeItem(item)) EraseRectToBackground(frame);
    const PixelRect rect = ItemViewRect(item, state);
    if (item.kind == kPictureItem) {
      DrawPicture(rect, item.data);
    } else if (item.kind == kTextItem) {
      LayoutTextRecord record;
      // The edited item's stored picture is left out because DrawOpenField shows its text at the
      // end of the pass; otherwise the old text would be drawn under the live one.
      if (static_cast<int32_t>(i) != state.editedItem && ReadTextRecord(item, &record)) {
        DrawPicture(rect, record.picture);
      }
      if (!ForPicture()) DrawPopupBox(item, state);
    } else {
      WindowPictureRecord record;
      if (ReadWindowPictureRecord(item, &record) && (record.flags & kPictureShown) != 0) {
        DrawPicture(rect, record.picture);
      }
      if (!ForPicture()) DrawPopupBox(item, state);
      DrawItemCaption(item, state);
    }
    if (!ForPicture()) DrawItemDecorations(item, state);
  }
}

void DrawItemCaption(const LayoutItem& item, const LayoutState& state) {
  const PixelRect rect = ItemCaptionRect(item, state);
  // An empty rectangle covers the cases without a caption: another kind of item, an unreadable
  // record, a hidden title or a discarded picture.
  if (rect.right <= rect.left) return;
  WindowPictureRecord record;
  if (!ReadWindowPictureRecord(item, &record)) return;
  CountedString caption;
  ItemCaptionText(record, &caption);
  const BoldScope bold;
  ClearBold();
  DrawPascalText(caption, rect.left, rect.top + kCaptionBaseline);
}

void DrawItemDecorations(const LayoutItem& item, const LayoutState& state) {
  const PixelRect view = ItemViewRect(item, state);
  if (!RectsMeet(GrownRect(view, 3), GetLayoutViewState().updateRect)) return;
  if (state.locked == 0 && item.selected != 0) {
    for (int32_t handle = 1; handle <= 4; ++handle) {
      FillRectWithFillColour(ItemHandleRect(view, handle, false));
    }
  }
  if (!IsButtonLikeItem(item)) return;
  FrameRoundCornerRect(view);
  // The shading keeps clear of the rounded corners. A width of 13 puts start and end both at
  // offset 6; with 12 the end, offset 5, would lie before the start, so sides of 12 or less get no
  // shading.
  if (view.right - view.left > 12) {
    ShadeHorizontalLine(view.left + 6, view.right - 7, view.top);
    ShadeHorizontalLine(view.left + 6, view.right - 7, view.bottom - 1);
  }
  if (view.bottom - view.top > 12) {
    ShadeVerticalLine(view.top + 6, view.bottom - 7, view.left);
    ShadeVerticalLine(view.top + 6, view.bottom - 7, view.right - 1);
  }
}

void DrawPageBreaks(const LayoutState& state) {
  if (ForPicture() || !EnsurePrintSetup()) return;
  const PageExtent page = PageSize();
  const PixelRect& content = state.content;
  for (int32_t x : PageBreakPositions(state.scrollH, page.width, content.right - content.left)) {
    // The band is two pixels wide and straddles the boundary: with content.left 0 and x 300 it
    // runs from 299 to 301. A boundary on the content's own edge, x 0, would start at -1 and is
    // skipped.
    const int32_t left = content.left + x - 1;
    if (left < content.left) continue;
    ShadeRect({content.top, ClampToWord(left), content.bottom, ClampToWord(left + 2)});
  }
  for (int32_t y : PageBreakPositions(state.scrollV, page.height, content.bottom - content.top)) {
    const int32_t top = content.top + y - 1;
    if (top < content.top) continue;
    ShadeRect({ClampToWord(top), content.left, ClampToWord(top + 2), content.right});
  }
}

bool RenderLayoutToPicture(MemHandle* out) {
  // The layout is read after the field is closed, since closing it can change the stored items.
  EndLayoutTextEditing();
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return false;
  // The scroll is zeroed in a copy, so the picture does not depend on where the window is
  // scrolled. Bounds and drawing must both use this copy, or the items could miss the frame.
  LayoutState rendered = state;
  rendered.scrollH = 0;
  rendered.scrollV = 0;
  const PixelRect bounds = SelectionBounds(rendered);
  LayoutViewState& view = MutableLayoutViewState();
  const LayoutViewState saved = view;
  view.updateRect = bounds;
  // A picture shows no handles, popup boxes or page boundaries, however it was asked for.
  bool& forPicture = MutableGraphicsState().drawingForPicture;
  const bool wasForPicture = forPicture;
  forPicture = true;
  const bool made = RenderToPicture(bounds, &rendered, DrawLayoutForPicture, out);
  // A failed rendering passes through here too; a return placed before these two lines would leave
  // later window drawing without handles and page boundaries.
  forPicture = wasForPicture;
  view = saved;
  return made;
}

bool MakeNameLabel(CellId object, BlockId* out) {
  NameLabel label;
  ObjectNameText(object, &label.name);
  int16_t lineHeight = 0;
  GetLabelLineMetrics(&lineHeight, &label.baseline);
  int32_t width = 0;
  {
    const BoldScope bold;
    ApplyTextStyle(kNameLabelStyle);
    width = MeasurePascalText(label.name) + 2 * kNameLabelLeft;
  }
  const PixelRect frame{0, 0, ClampToWord(lineHeight + 2 * kNameLabelTop), ClampToWord(width)};
  MemHandle picture = kNoMemHandle;
  if (!RenderToPicture(frame, &label, DrawNameLabel, &picture)) return false;
  // Until registration succeeds the handle belongs to this function, so a failure has to free it.
  // The caller's *out is written only on success.
  const BlockId block = RegisterBlockHandle(picture);
  if (block < 0) {
    FreeMemHandle(picture);
    return false;
  }
  *out = block;
  return true;
}

}  // namespace korvel
