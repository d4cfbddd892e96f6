/*
 * Turns icons dropped on an unlocked layout into items, and carries out the popup's commands on a
 * window picture. A drop walks the selected icons twice: the first walk finds the smallest window
 * position, the second makes the pictures and adds them at their offsets from it. The callbacks of
 * these walks receive only an object, so their results travel in one file-level record that is
 * reset for each drop. The popup commands work on the item named by the layout view state. Picture
 * conversion runs separately, inside a given object's window.
 */
#include "desktop/layout_drops.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "desktop/drop_hilite.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/layout_clicks.h"
#include "desktop/layout_drawing.h"
#include "desktop/layout_geometry.h"
#include "desktop/layout_picture_items.h"
#include "desktop/layout_view.h"
#include "desktop/layout_windows.h"
#include "desktop/window_snapshots.h"
#include "foundation/list_messages.h"
#include "platform/message_boxes.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/pictures.h"
#include "platform/shell_state.h"
#include "platform/window_port.h"
#include "platform/window_walks.h"
#include "store/block_store.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/object_accessors.h"
#include "store/object_kinds.h"
#include "store/object_names.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr PropertyKey kContainedObjectsKey = -38;
constexpr int16_t kSnapshotFailedList = 32;
constexpr int16_t kSnapshotFailedItem = 22;
// A label already shows the object's name, so it starts without a title and marked as discarded,
// and ItemCaptionRect then gives it no caption.
constexpr uint8_t kNameLabelFlags = kPictureShown | kPictureDiscarded;
constexpr uint8_t kSnapshotFlags = kTitleShown | kPictureShown;

// What the two passes over the dropped icons share.
struct LayoutDrop {
  int32_t count = 0;
  bool placed = false;
  // Starting at the limit lets the first smaller position win. A value still at the limit after
  // the walk tells DropIconsOnLayout that no usable position was found.
  int32_t left = kLayoutCanvasLimit;
  int32_t top = kLayoutCanvasLimit;
  bool nameOnly = false;
  bool added = false;
  CellId container = kNoCell;  // the object whose open windows stand for it
};

LayoutDrop drop;

bool IsFolder(CellId object) { return WindowKindOfObject(object) == kFolderKind; }

// Folders do not count, because AddDroppedObject leaves them out of a placed drop. One folder and
// one other object count as 1, so that drop is not placed and the folder is not skipped.
void CountDroppedObject(CellId object) {
  if (IsFolder(object)) return;
  ++drop.count;
  PixelRect rect;
  GetOpenOrSavedWindowRect(object, &rect);
  drop.left = std::min<int32_t>(drop.left, rect.left);
  drop.top = std::min<int32_t>(drop.top, rect.top);
}

// The search passes just the window, so the container to compare with comes from the drop record,
// which has to be set before the search starts.
bool LiesInContainer(CellId window) {
  return window == drop.container || ContainerOrSelf(window) == drop.container;
}

// The picture of the object, with nameOnly saying whether it is a label.
bool DroppedPicture(CellId object, bool plain, BlockId* picture) {
  // With plain set, a label is never used: a snapshot is tried even for an object without a
  // window, and if that fails the caller leaves the object out.
  drop.nameOnly = !plain && (!ObjectHasWindow(object) ||
                             WindowKindOfObject(object) == kLayoutWindowKind);
  return drop.nameOnly ? MakeNameLabel(object, picture) : SnapshotObjectWindow(object, picture);
}

void AddDroppedObject(CellId dropped) {
  if (drop.placed && IsFolder(dropped)) return;
  CellId object = dropped;
  // An object holding others is represented by a window that belongs to it, if the search finds
  // one; otherwise the dropped object itself is used.
  if (HasProperty(dropped, kContainedObjectsKey)) {
    drop.container = dropped;
    CellId window = kNoCell;
    if (FindWindowObject(LiesInContainer, &window)) object = window;
  }
  const CellId layout = GetCurrentWindow();
  // A layout takes no picture of itself. The test comes after the container search, since that
  // search can lead back to this very layout.
  if (object == layout) return;
  const bool plain = GetEventModifiers().yModifier;
  BlockId picture = kNoBlock;
  if (!DroppedPicture(object, plain, &picture)) return;
  int32_t h = 0;
  int32_t v = 0;
  // Items keep the arrangement of their windows: with the smallest left 40 and the smallest top
  // 50, a window at left 100 and top 80 gets the offsets 60 and 30.
  if (drop.placed) {
    PixelRect rect;
    GetOpenOrSavedWindowRect(object, &rect);
    h = rect.left - drop.left;
    v = rect.top - drop.top;
  }
  LayoutState state;
  if (!ReadCurrentLayout(&state)) {
    // No item refers to the new block yet, so it has to be freed here or it would stay in the
    // store unused.
    FreeBlock(picture);
    return;
  }
  const bool added =
      plain ? AddPictureItem(state, picture, h, v, drop.placed)
            : AddWindowPictureItem(layout, state, picture, h, v, drop.placed, object,
                                   drop.nameOnly ? kNameLabelFlags : kSnapshotFlags);
  WriteCurrentLayout(state);
  if (!added) return;
  LayoutItem item;
  if (ReadLayoutItem(state, state.itemCount - 1, &item)) InvalidateItem(item, state);
  drop.added = true;
  MarkDropTaken();
}

// The item the popup applies to, with its record; false when it is no window picture.
bool PopupWindowPicture(LayoutState* state, LayoutItem* item, WindowPictureRecord* record) {
  // The kind is tested before the record is read. After false the outputs may be only partly
  // filled, so callers must not use them.
  return ReadCurrentLayout(state) &&
         ReadLayoutItem(*state, GetLayoutViewState().popupItem, item) &&
         item->kind == kWindowPictureItem && ReadWindowPictureRecord(*item, record);
}

// True when the conversion handed back a block in place of the field's, which is freed.
bool ConvertPictureField(int32_t* field) {
  BlockId converted = kNoBlock;
  // A negative field holds no picture. After a true result the old block is gone, so the caller
  // has to write the field back, or the stored item would still name the freed block.
  if (*field < 0 || !PreparePictureHandle(*field, &converted) || converted < 0) return false;
  FreeBlock(*field);
  *field = converted;
  return true;
}

// Only what was converted is written back, so that a layout whose pictures are all current
// leaves its blocks as they were read.
void ConvertCurrentLayoutPictures() {
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return;
  for (int32_t i = 0; i < state.itemCount; ++i) {
    LayoutItem item;
    if (!ReadLayoutItem(state, i, &item)) break;
    const int16_t kind = LiveKindOf(item.kind);
    // The record calls get a copy with the former kind, so that a cleared item's picture is
    // reached too. A picture item is written back from the original, which keeps its cleared kind.
    LayoutItem live = item;
    live.kind = kind;
    if (kind == kPictureItem) {
      if (ConvertPictureField(&item.data)) WriteLayoutItem(state, i, item);
    } else if (kind == kTextItem) {
      LayoutTextRecord record;
      if (ReadTextRecord(live, &record) && ConvertPictureField(&record.picture)) {
        WriteTextRecord(live, record);
      }
    } else if (kind == kWindowPictureItem) {
      WindowPictureRecord record;
      if (ReadWindowPictureRecord(live, &record) && ConvertPictureField(&record.picture)) {
        WriteWindowPictureRecord(live, record);
      }
    }
  }
}

}  // namespace

void ClickLayoutContent() {
  const int16_t phase = GetClickPhase();
  // Presses and the cursor are passed on before the lock is looked at, because a locked layout
  // still answers them.
  if (phase == kCursorPhase || phase == kMouseDownPhase) {
    ClickLayoutPress(LocalMousePoint());
    return;
  }
  if (phase != kDragOverPhase && phase != kDropPhase) return;
  LayoutState state;
  if (!ReadCurrentLayout(&state) || state.locked != 0) return;
  if (phase == kDragOverPhase) {
    HiliteCurrentWindowAsDropTarget();
  } else {
    DropIconsOnLayout();
  }
}

void DropIconsOnLayout() {
  // The record is shared, so a drop that begins while another is running must hand the outer one's
  // values back at the end.
  const LayoutDrop saved = drop;
  drop = LayoutDrop{};
  ForEachSelectedIcon(CountDroppedObject);
  // This has to wait for the whole first walk, as the last icon may hold the smallest position. A
  // single counted object is not placed by position.
  drop.placed = drop.count > 1 && drop.left < kLayoutCanvasLimit && drop.top < kLayoutCanvasLimit;
  LayoutState state;
  if (ReadCurrentLayout(&state)) {
    DeselectAllItems(state);
    InvalidateLayoutContent(state);
  }
  ForEachSelectedIcon(AddDroppedObject);
  if (drop.added) RecomputeCurrentLayoutExtent();
  drop = saved;
}

void UpdateWindowPicture() {
  LayoutState state;
  LayoutItem item;
  WindowPictureRecord record;
  if (!PopupWindowPicture(&state, &item, &record)) return;
  // Every change of a layout's stored items marks the document, so that closing asks to save.
  if (record.flags != kSnapshotFlags) MarkDocumentDirty();
  record.flags = kSnapshotFlags;
  WriteWindowPictureRecord(item, record);
  BlockId picture = kNoBlock;
  if (!SnapshotObjectWindow(record.object, &picture)) {
    InvalidateItem(item, state);
    CountedString name;
    ObjectNameText(record.object, &name);
    CountedString message;
    ComposeListMessage(kSnapshotFailedList, kSnapshotFailedItem, name, &message);
    // The alert takes Mac Roman text, as the string lists hold it.
    const std::span<const uint8_t> text = CountedText(message);
    ShowStopMessage(std::string(text.begin(), text.end()));
    return;
  }
  // The old area is invalidated before the replacement and the new one after a fresh read of the
  // item, as the new picture can differ in size.
  InvalidateItem(item, state);
  ReplaceItemPicture(state, GetLayoutViewState().popupItem, picture);
  MarkDocumentDirty();
  WriteCurrentLayout(state);
  if (ReadLayoutItem(state, GetLayoutViewState().popupItem, &item)) InvalidateItem(item, state);
  RecomputeCurrentLayoutExtent();
}

void ToggleWindowPictureFlag(uint8_t bit) {
  LayoutState state;
  LayoutItem item;
  WindowPictureRecord record;
  if (bit > 2 || !PopupWindowPicture(&state, &item, &record)) return;
  // With flags 3, title and picture shown, bit 2 gives mask 4: the flag is off, so nowSet is true
  // and the flags end as 7.
  const uint8_t mask = static_cast<uint8_t>(1u << bit);
  const bool nowSet = (record.flags & mask) == 0;
  // Taking back the discard needs a real picture again, so it becomes an update with a new
  // snapshot, which sets the flags itself.
  if (mask == kPictureDiscarded && !nowSet) {
    UpdateWindowPicture();
    return;
  }
  InvalidateItem(item, state);
  if (mask == kPictureDiscarded) {
    // Without a label the snapshot stays, and so does the flag.
    BlockId label = kNoBlock;
    PixelRect bounds;
    if (!MakeNameLabel(record.object, &label) || !GetPictureBounds(label, &bounds)) return;
    // The snapshot is freed only once the label and its bounds are at hand. The item takes the
    // label's size, so it is written as well as its record.
    FreeBlock(record.picture);
    record.picture = label;
    item.width = ClampToCanvas(bounds.right - bounds.left);
    item.height = ClampToCanvas(bounds.bottom - bounds.top);
    WriteLayoutItem(state, GetLayoutViewState().popupItem, item);
  }
  record.flags = static_cast<uint8_t>(record.flags ^ mask);
  WriteWindowPictureRecord(item, record);
  MarkDocumentDirty();
  InvalidateItem(item, state);
  RecomputeCurrentLayoutExtent();
}

void ConvertLayoutPictures(CellId object) {
  // The worker takes no argument and reads the current layout, so it has to run inside the
  // object's window.
  RunInObjectWindow(object, ConvertCurrentLayoutPictures);
}

}  // namespace korvel
