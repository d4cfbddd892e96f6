/*
 * Lays out the plot windows and the variable windows as a grid or a cascade. The desktop's windows
 * are collected into two id lists, the icon area is divided between them if there are few variable
 * windows, and each list is then arranged by itself. Both layouts count on lists that run
 * front-most first: the grid fills its cells in that order, while the cascade walks the list
 * backwards.
 */
#include "platform/window_arrangement.h"

#include <vector>

#include "foundation/error_state.h"
#include "platform/desktop_icon_area.h"
#include "platform/pixel_rects.h"
#include "platform/window_activation.h"
#include "platform/window_geometry.h"
#include "platform/window_records.h"
#include "platform/window_walks.h"
#include "store/block_store.h"
#include "store/id_lists.h"
#include "store/window_kinds.h"

namespace korvel {

namespace {

constexpr int32_t kStackStep = 20;
constexpr int32_t kVariableColumn = 100;

bool ArrangedPlot(CellId object, int32_t) { return IsArrangedKind(object); }
bool ArrangedVariableWindow(CellId object, int32_t) { return IsVariableWindowObject(object); }

// The cells for the count: at most 25, else 9 (several windows to a cell).
int32_t CellCountFor(int32_t count) {
  if (count == 1) return 1;
  if (count >= 2 && count <= 4) return 4;
  if (count >= 5 && count <= 6) return 6;
  if (count >= 7 && count <= 9) return 9;
  if (count >= 10 && count <= 12) return 12;
  if (count >= 13 && count <= 16) return 16;
  if (count >= 17 && count <= 20) return 20;
  if (count >= 21 && count <= 25) return 25;
  // Reached by 26 and more and also by 0, so the result is never zero and neither are the column
  // and row counts that TileWindows divides by.
  return 9;
}

// Counts up to the largest whole root: 6 gives 2, 12 gives 3 and 20 gives 4.
int32_t SquareRootDown(int32_t n) {
  int32_t root = 0;
  while ((root + 1) * (root + 1) <= n) ++root;
  return root;
}

// False for an object without an open window, so only a window that exists can be flagged.
bool TitleOutOfReach(CellId object) {
  WindowRecordId record = kNoWindowRecord;
  return GetObjectWindowRecord(object, &record) && !IsTitleReachable(WindowRecordOf(record)->rect);
}

}  // namespace

bool IsArrangedKind(CellId object) { return IsPlotObject(object); }

TileShape TileShapeFor(const PixelRect& area, int32_t count) {
  const int32_t w = int32_t{area.right} - area.left;
  const int32_t h = int32_t{area.bottom} - area.top;
  const int32_t d = w - h;
  enum { kSquare, kWide, kTall, kNarrow } shape = kSquare;
  // The limits themselves still count as square: a width less height from -140 to 100.
  if (d < -140) {
    shape = w < 151 ? kNarrow : kTall;
  } else if (d > 100) {
    shape = kWide;
  }
  int32_t n = CellCountFor(count);
  // A square area needs as many rows as columns, so a count without a whole root goes up to the
  // next that has one.
  if (shape == kSquare && (n == 6 || n == 12 || n == 20)) n = n == 6 ? 9 : n == 12 ? 16 : 25;
  const int32_t s = SquareRootDown(n);
  TileShape tiles;
  switch (shape) {
    case kSquare:
      tiles = {s, s};
      break;
    case kWide:
      // The longer side gets the quotient: 12 cells have a root of 3, so 4 columns and then 12 / 4
      // = 3 rows. The tall case does the same with the two exchanged.
      tiles.columns = n / s;
      tiles.rows = n / tiles.columns;
      break;
    case kTall:
      tiles.rows = n / s;
      tiles.columns = n / tiles.rows;
      break;
    case kNarrow:
      tiles = {1, n};
      break;
  }
  return tiles;
}

void TileWindows(const PixelRect& area, std::span<const CellId> objects) {
  const TileShape tiles = TileShapeFor(area, static_cast<int32_t>(objects.size()));
  // Both edges belong to the area, hence the 1: from 1 to 801 are 801 pixels, or 267 for each of
  // three columns. A remainder of the division stays uncovered at the right and the bottom.
  const int32_t cellWidth = (int32_t{area.right} - area.left + 1) / tiles.columns;
  const int32_t cellHeight = (int32_t{area.bottom} - area.top + 1) / tiles.rows;
  int32_t column = 0;
  int32_t row = 0;
  for (CellId object : objects) {
    if (PollErrorPending()) return;
    const int32_t top = row * cellHeight + area.top;
    const int32_t left = column * cellWidth + area.left;
    // The far edges are one less than the next cell's start, so neighbours share no pixel.
    SetObjectWindowFrame(object, PixelRect{PinToShort(top), PinToShort(left),
                                           PinToShort(top + cellHeight - 1),
                                           PinToShort(left + cellWidth - 1)});
    if (++column == tiles.columns) {
      column = 0;
      // With nine cells the tenth window lands on the first cell again, over the same rectangle.
      if (++row == tiles.rows) row = 0;
    }
  }
}

void StackWindows(const PixelRect& area, std::span<const CellId> objects) {
  PixelRect rect = area;
  // The test comes before the decrement, so an empty list makes no pass and the unsigned index is
  // not used after it wraps.
  for (size_t i = objects.size(); i-- > 0;) {
    // Leaves only the loop, so the windows already stacked still get the title check below.
    if (PollErrorPending()) break;
    SetObjectWindowFrame(objects[i], rect);
    rect.top = PinToShort(rect.top + kStackStep);
    rect.left = PinToShort(rect.left + kStackStep);
  }
  // Beyond the area's height in steps the title bars leave the main window; the placement
  // check brings them back, and the others stay exactly as stacked.
  for (CellId object : objects) {
    WindowRecordId record = kNoWindowRecord;
    if (TitleOutOfReach(object) && GetObjectWindowRecord(object, &record)) {
      SetDirtyBits(record, kDirtyPlacement);
    }
  }
}

void ArrangeWindows(const PixelRect& area, std::span<const CellId> objects, int32_t tile) {
  if (tile != 0) {
    TileWindows(area, objects);
  } else {
    StackWindows(area, objects);
  }
}

void TileOrStackWindows(int32_t tile) {
  BlockId plots = kNoBlock;
  if (!CollectWindowObjects<int32_t>(0, ArrangedPlot, &plots)) return;
  BlockId variables = kNoBlock;
  if (!CollectWindowObjects<int32_t>(0, ArrangedVariableWindow, &variables)) {
    // The first block is already held when the second collection fails, so it is released here.
    FreeBlock(plots);
    return;
  }
  const std::vector<CellId> a = IdsInBlock(plots);
  const std::vector<CellId> b = IdsInBlock(variables);
  PixelRect area;
  GetDesktopIconArea(&area);
  PixelRect areaA = area;
  PixelRect areaB = area;
  // With no variable windows, or more than three, both groups are laid over the whole area and may
  // cover each other. Otherwise an area starting at 1 gives the variables 1 to 100 and the plots
  // 101 onwards.
  if (!b.empty() && b.size() <= 3) {
    areaB.right = PinToShort(area.left + kVariableColumn - 1);
    areaA.left = PinToShort(area.left + kVariableColumn);
  }
  {
    // One scope spans both groups, so drawing stays deferred until the last window of either is
    // placed.
    const DeferredDrawingScope deferred;
    ArrangeWindows(areaA, a, tile);
    ArrangeWindows(areaB, b, tile);
  }
  FreeBlock(plots);
  FreeBlock(variables);
}

void TileWindowsCommand() { TileOrStackWindows(1); }
void StackWindowsCommand() { TileOrStackWindows(0); }

}  // namespace korvel
