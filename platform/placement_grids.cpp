/*
 * Lays a grid over an area, picks one of its cells and turns that cell into a window's content
 * rect. ChooseGridCell walks the windows of a container from front to back and keeps one 16-bit
 * word per cell with the lowest count met there; the largest word wins. The walk's callback
 * receives just an object, so its state travels through the file-level pointer choice. The current
 * window must be set beforehand, because it decides which container is walked.
 */
#include "platform/placement_grids.h"

#include <algorithm>
#include <span>

#include "foundation/handles.h"
#include "platform/desktop_icon_area.h"
#include "platform/pixel_rects.h"
#include "platform/window_frames.h"
#include "platform/window_manager.h"
#include "platform/window_records.h"
#include "platform/window_walks.h"
#include "store/current_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr int16_t kEmptyCell = 32767;

// The floor of 1 keeps the later divisions by cell size and by columns from dividing by zero, even
// for an area of negative width.
int16_t AtLeastOne(int32_t value) { return PinToShort(std::max(value, int32_t{1})); }

PlacementGrid GridOver(const PixelRect& area, int32_t columns, int32_t rows, int32_t cellWidth,
                       int32_t cellHeight, int16_t nominalWidth, int16_t nominalHeight) {
  PlacementGrid grid;
  grid.area = area;
  grid.columns = AtLeastOne(columns);
  grid.rows = AtLeastOne(rows);
  grid.cellWidth = AtLeastOne(cellWidth);
  grid.cellHeight = AtLeastOne(cellHeight);
  grid.nominalWidth = nominalWidth;
  grid.nominalHeight = nominalHeight;
  grid.cellCount = int32_t{grid.columns} * grid.rows;
  return grid;
}

int32_t Width(const PixelRect& area) { return int32_t{area.right} - area.left; }
int32_t Height(const PixelRect& area) { return int32_t{area.bottom} - area.top; }

// The walk's state: the grid and the cells' words, and the count of windows passed.
struct CellChoice {
  const PlacementGrid* grid = nullptr;
  std::span<int16_t> words;
  int32_t counted = 0;
};

CellChoice* choice = nullptr;

// The cell the frame fills exactly, or -1.
int32_t CellFilledBy(const PixelRect& frame) {
  const PlacementGrid& grid = *choice->grid;
  // Division truncates toward zero, so a frame 5 pixels left of the area also lands in column 0;
  // the comparison with the cell's whole rect is what rejects it.
  const int32_t column = (int32_t{frame.left} - grid.area.left) / grid.cellWidth;
  const int32_t row = (int32_t{frame.top} - grid.area.top) / grid.cellHeight;
  if (column < 0 || column >= grid.columns || row < 0 || row >= grid.rows ||
      GridCellRect(grid, column, row) != frame) {
    return -1;
  }
  return row * grid.columns + column;
}

void CountIn(int32_t cell, int32_t counted) {
  int16_t& word = choice->words[static_cast<size_t>(cell)];
  word = static_cast<int16_t>(std::min({int32_t{word}, counted, int32_t{kEmptyCell}}));
}

void CountMember(CellId object) {
  // A waiting window returns before the counter moves, while one that fills no cell still uses up
  // a number; such gaps are harmless because counts are merely compared.
  if (choice == nullptr || HasProperty(object, kWaitsForDefaultPlaceKey)) return;
  PixelRect frame;
  FrameRectOfObject(object, &frame);
  const int32_t counted = choice->counted++;
  const int32_t cell = CellFilledBy(frame);
  if (cell >= 0) CountIn(cell, counted);
}

// The plain windows front to back, as ForEachPlainWindow visits them, read from their
// records. Whether a window waiting for its default place is skipped is asked only where it
// would be the front-most occupant of a cell: counted or not, it leaves the others' counts
// in the same order, and only their order decides.
void CountPlainWindows() {
  const WindowManagerState& state = GetWindowManagerState();
  WindowRecordId at = state.listHead;
  for (uint32_t steps = 0; at != kNoWindowRecord && steps <= kMaxWindowRecords; ++steps) {
    const OpenWindowRecord* record = WindowRecordOf(at);
    if (record == nullptr) return;
    if (record->layer == kDocumentLayer && at != state.desktopRecord &&
        record->enclosing == kNoWindowRecord) {
      const int32_t cell = CellFilledBy(ExpandToFrameRect(record->rect, record->frameStyle));
      // A cell already taken holds a smaller count, since the walk starts at the front, so the
      // window just advances the counter and the property lookup is spared.
      if (cell < 0 || choice->words[static_cast<size_t>(cell)] != kEmptyCell) {
        ++choice->counted;
      } else if (!HasProperty(record->owner, kWaitsForDefaultPlaceKey)) {
        CountIn(cell, choice->counted++);
      }
    }
    at = record->next;
  }
}

void PlaceInGrid(PlacementGrid grid, PixelRect* out) {
  ChooseGridCell(&grid);
  *out = FrameToContentRect(GridCellRect(grid, grid.column, grid.row));
}

}  // namespace

// Rounds to the nearest number of 251-pixel columns, a 250-pixel cell plus its gap, then shares
// the width among them. Width 1816 gives 1942 / 251 = 7 columns of 1817 / 7 = 259; width 627 gives
// 753 / 251 = 3 columns of 628 / 3 = 209.
PlacementGrid MakeLargeGrid(const PixelRect& area) {
  const int32_t w = Width(area);
  const int32_t h = Height(area);
  const int32_t columns = std::max((w + 126) / 251, int32_t{1});
  const int32_t rows = std::max((h + 101) / 201, int32_t{1});
  return GridOver(area, columns, rows, (w + 1) / columns, (h + 1) / rows, 250, 200);
}

PlacementGrid MakeSmallGrid(const PixelRect& area) {
  const int32_t w = Width(area);
  const int32_t h = Height(area);
  const int32_t columns = std::max((w + 1) / 101, int32_t{1});
  const int32_t rows = std::max((h + 1) / 151, int32_t{1});
  return GridOver(area, columns, rows, (w + 1) / columns, (h + 1) / rows, 100, 150);
}

// Cells keep a fixed size and leftover space stays at the right and bottom. Where not even one
// fits, the cell takes the area's extent and GridOver raises the count to 1: height 18 gives 19 /
// 31 = 0, so one row of 18.
PlacementGrid MakeStripGrid(const PixelRect& area) {
  const int32_t w = Width(area);
  const int32_t h = Height(area);
  const int32_t columns = (w + 1) / 151;
  const int32_t rows = (h + 1) / 31;
  return GridOver(area, columns, rows, columns < 1 ? w : 150, rows < 1 ? h : 30, 150, 30);
}

PixelRect GridCellRect(const PlacementGrid& grid, int32_t column, int32_t row) {
  const int32_t left = column * grid.cellWidth + grid.area.left;
  const int32_t top = row * grid.cellHeight + grid.area.top;
  return PixelRect{PinToShort(top), PinToShort(left),
                   PinToShort(top + grid.cellHeight - grid.marginV),
                   PinToShort(left + grid.cellWidth - grid.marginH)};
}

void ChooseGridCell(PlacementGrid* grid) {
  // Set first, so that a failed allocation leaves cell 0. The bound on the cell count keeps its
  // doubling, two bytes a word, within 32 bits.
  grid->chosenCell = 0;
  MemHandle cells = kNoMemHandle;
  if (grid->cellCount > 0 && grid->cellCount <= INT32_MAX / 2 &&
      AllocMemHandle(grid->cellCount * 2, &cells)) {
    std::span<uint8_t> bytes = MemHandleBytes(cells);
    std::span<int16_t> words(reinterpret_cast<int16_t*>(bytes.data()), bytes.size() / 2);
    std::fill(words.begin(), words.end(), kEmptyCell);
    CellChoice walk{grid, words, 0};
    CellChoice* const outer = choice;
    choice = &walk;
    const CellId object = GetCurrentWindow();
    if (IsNotInCorkboard(object)) {
      CountPlainWindows();
    } else {
      ForEachWindowInContainer(object, CountMember);
    }
    // Put back before returning, so that choice does not keep pointing at this call's local state.
    choice = outer;
    // The first of the largest words: an empty cell, else the backmost front occupant.
    grid->chosenCell = static_cast<int32_t>(std::max_element(words.begin(), words.end()) -
                                            words.begin());
    FreeMemHandle(cells);
  }
  // Cells are numbered row by row. In a 2 by 2 grid, windows filling cells 1, 3, 0 and 2 from
  // front to back leave the words 2, 0, 3, 1, so cell 2 wins: column 0, row 1.
  grid->column = static_cast<int16_t>(grid->chosenCell % grid->columns);
  grid->row = static_cast<int16_t>((grid->chosenCell / grid->columns) % grid->rows);
}

void PlaceInLargeGrid(PixelRect* out) {
  PixelRect area;
  GetDesktopIconArea(&area);
  PlaceInGrid(MakeLargeGrid(area), out);
}

void PlaceInSmallGrid(PixelRect* out) {
  PixelRect area;
  GetDesktopIconArea(&area);
  PlaceInGrid(MakeSmallGrid(area), out);
}

void PlaceInStripGrid(PixelRect* out) {
  PixelRect area;
  GetPlacementArea(&area);
  PlaceInGrid(MakeStripGrid(area), out);
}

}  // namespace korvel
