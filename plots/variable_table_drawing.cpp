/*
 * Draws a variable table into its window or into a picture. Both paths fill a TableDrawing with a
 * copy of the stored state, the area and whether to erase, and end in DrawTable, which draws
 * header and rows or the cannot-plot message. The window path goes through an offscreen buffer;
 * the picture path starts at the first row and column and sizes the area to the table. Scrolling
 * shows in the edges less the horizontal offset and in the first row and column.
 */
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/graphics_state.h"
#include "platform/pictures.h"
#include "platform/scroll_bars.h"
#include "platform/small_icons.h"
#include "platform/text_drawing.h"
#include "platform/text_styles.h"
#include "platform/window_port.h"
#include "plots/plot_display.h"
#include "plots/variable_table_window.h"
#include "store/block_views.h"
#include "store/case_state_blocks.h"
#include "store/cell_readers.h"
#include "store/text_vectors.h"

namespace korvel {

namespace {

constexpr int32_t kValuesStyle = 1;
constexpr int32_t kHeaderStyle = 0;
// A case whose colour bits hold this value is drawn on the plain background.
constexpr uint16_t kNoCaseColour = 63;
constexpr int32_t kPictureMargin = 10;

int16_t Short(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, -32768, 32767));
}

struct TableDrawing {
  VariableTableStateBlock block;
  PixelRect area;
  // False for pictures, where plain background is left unpainted.
  bool erase = true;
};

// One column's text vector, locked while the rows are drawn.
struct ShownColumn {
  int32_t left = 0;
  int32_t width = 0;
  TextVector vector;
};

void DrawHeader(const TableDrawing& d, const std::vector<int32_t>& edges) {
  const VariableTableStateBlock& b = d.block;
  TextVector names;
  if (!GetTextVectorOfCell(b.names, &names)) return;
  ApplyTextStyle(kHeaderStyle);
  SetFillColour(ForegroundColour());
  for (int32_t c = std::max(b.firstColumn, 0); c < b.columnCount; ++c) {
    // Edges are table positions, so the horizontal offset is taken off to get window positions.
    // DrawTable has checked that there is an edge for each column.
    const int64_t h = int64_t{edges[static_cast<size_t>(c)]} - b.horizontalOffset;
    // Edges ascend, so the first column beyond the right side ends the loop.
    if (h > d.area.right) break;
    CountedString name;
    if (GetTextVectorItem(names, c, &name)) {
      DrawPascalText(name, static_cast<int32_t>(h), b.headerBaseline);
    }
  }
}

void DrawRows(const TableDrawing& d, const std::vector<int32_t>& edges,
              const std::vector<int16_t>& widths) {
  const VariableTableStateBlock& b = d.block;
  if (b.rowCount <= 0 || b.firstRow >= b.rowCount) return;
  std::vector<ShownColumn> columns;
  for (int32_t c = std::max(b.firstColumn, 0); c < b.columnCount; ++c) {
    const int64_t h = int64_t{edges[static_cast<size_t>(c)]} - b.horizontalOffset;
    if (h > d.area.right) break;
    ShownColumn column{static_cast<int32_t>(h), widths[static_cast<size_t>(c)], {}};
    CellId cell = kNoCell;
    if (!GetListCellElement(b.columnTexts, c, &cell) ||
        !GetTextVectorOfCell(cell, &column.vector)) {
      // A column whose text can't be fetched keeps its place with an empty vector, so the columns
      // after it are still drawn.
      column.vector = TextVector{};
    }
    columns.push_back(column);
  }
  LockedBlock rows(b.rows, LockedBlock::Access::Read);
  LockedBlock words(b.caseWords, LockedBlock::Access::Read);
  if (!rows.ok() || !words.ok()) return;
  const std::span<int32_t> cases = ElementsOf<int32_t>(rows.bytes());
  const std::span<uint16_t> states = ElementsOf<uint16_t>(words.bytes());
  // The limits take the smaller of the stored count and the real block length, so a count that is
  // too large does not read past the block.
  const int64_t rowLimit = std::min<int64_t>(b.rowCount, static_cast<int64_t>(cases.size()));
  const int32_t caseLimit =
      static_cast<int32_t>(std::min<int64_t>(b.caseCount, static_cast<int64_t>(states.size())));
  ApplyTextStyle(kValuesStyle);
  int16_t ascent = 0;
  int16_t descent = 0;
  GetFontAscentDescent(&ascent, &descent);
  // The table's switch counts only where colour is available; otherwise all rows use the
  // background.
  const bool colours = b.useColours != 0 && IsColourAvailable();
  const ColourIndex background = BackgroundColour();
  const ColourIndex foreground = ForegroundColour();
  // Each column locked once for the rows that show.
  std::vector<std::unique_ptr<LockedTextVector>> locked;
  locked.reserve(columns.size());
  for (const ShownColumn& column : columns) {
    locked.push_back(std::make_unique<LockedTextVector>(column.vector, LockedBlock::Access::Read,
                                                        LockedTextVector::Check::Light));
  }
  // The row index counts shown cases while k counts lines from the top. Both advance together even
  // when a row is skipped, so later rows keep their positions.
  for (int64_t row = b.firstRow, k = 0; row < rowLimit; ++row, ++k) {
    // With a first baseline of 35 and a row height of 14, the third line (k = 2) has its baseline
    // at 63; an ascent of 9 puts its top at 54.
    const int64_t baseline = int64_t{b.firstRowBaseline} + k * b.rowHeight;
    const int64_t top = baseline - ascent;
    if (top >= d.area.bottom) break;
    // Only rows wholly above the area are skipped; one that is partly visible is drawn.
    if (top + b.rowHeight <= d.area.top) continue;
    const int32_t caseIndex = cases[static_cast<size_t>(row)];
    // The row's case index picks both the case word and the text item, so an index outside the
    // words is dropped here.
    if (caseIndex < 0 || caseIndex >= caseLimit) continue;
    const uint16_t word = states[static_cast<size_t>(caseIndex)];
    const uint16_t colour = word & kCaseColourMatchBits;
    const ColourIndex fill =
        colours && colour != kNoCaseColour ? static_cast<ColourIndex>(colour) : background;
    const bool selected = (word & kCaseSelectedBit) != 0;
    for (size_t c = 0; c < columns.size(); ++c) {
      const ShownColumn& column = columns[c];
      // The cell starts 2 pixels before the text and runs through the gap, so fills join across
      // columns. With left 20 and width 30 it spans 18 to 50 plus the gap.
      const PixelRect cell{Short(top), Short(int64_t{column.left} - 2),
                           Short(top + b.rowHeight),
                           Short(int64_t{column.left} + column.width + kColumnGap)};
      ColourIndex text = foreground;
      // Selection swaps the colours: a selected case of colour 5 gets colour-5 text on the
      // foreground colour, and an uncoloured one gets background-coloured text.
      if (selected) {
        FillRectInColour(cell, foreground);
        text = fill;
      } else if (fill != background) {
        FillRectInColour(cell, fill);
      } else if (d.erase) {
        EraseRectToBackground(cell);
      }
      const LockedTextVector& vector = *locked[c];
      // A text vector shorter than the case list leaves the cell filled but without text.
      if (!vector.ok() || caseIndex >= vector.count()) continue;
      int32_t start = 0;
      int32_t end = 0;
      if (!vector.ItemBounds(caseIndex, &start, &end)) continue;
      SetFillColour(text);
      PaintGlyphRun(vector.characters().subspan(static_cast<size_t>(start),
                                                static_cast<size_t>(end - start)),
                    column.left, static_cast<int32_t>(baseline));
    }
  }
}

void DrawTable(const TableDrawing& d) {
  const SavedFillColour savedFill;
  TextStatePair bold;
  SaveBoldState(&bold);
  // The whole area is erased first, so space beside the last column and below the last row does
  // not keep old pixels.
  if (d.erase) EraseRectToBackground(d.area);
  const VariableTableStateBlock& b = d.block;
  if (b.head.status != 0 || !IsVariableTableSound(b)) {
    DrawCannotPlotMessage();
    RestoreBoldState(bold);
    return;
  }
  const std::vector<int16_t> widths = VariableTableColumnWidths(b);
  const std::vector<int32_t> edges = VariableTableColumnEdges(b);
  // The drawing loops index the edges by column number, so the table is drawn only when their
  // count matches.
  if (static_cast<int32_t>(edges.size()) == b.columnCount) {
    // The header is skipped when the area to draw starts below it.
    if (d.area.top < b.firstRowTop) DrawHeader(d, edges);
    DrawRows(d, edges, widths);
  }
  RestoreBoldState(bold);
}

// The offscreen drawing function takes no argument, so it finds what to draw here. The pointer is
// null outside DrawContent.
const TableDrawing* drawing = nullptr;

void DrawTableInRender() {
  if (drawing != nullptr) DrawTable(*drawing);
}

void DrawTableForPicture(void* argument) { DrawTable(*static_cast<const TableDrawing*>(argument)); }

void DrawContent() {
  // A damaged stored table is reset first and shows the cannot-plot message.
  CheckStoredVariableTable();
  TableDrawing d;
  // The block is read after the check, so a table just reset is drawn in its reset state.
  if (!ReadCurrentVariableTable(&d.block)) return;
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  d.area = ScrollBarRectsOf(local).content;
  d.erase = true;
  const TableDrawing* saved = drawing;
  drawing = &d;
  DrawViaOffscreenBuffer(d.area, DrawTableInRender);
  // The earlier pointer is put back instead of null, so a drawing that began inside another one
  // does not disturb it.
  drawing = saved;
}

}  // namespace

void DrawVariableTable() {
  DrawContent();
  const GraphicsState& graphics = GetGraphicsState();
  // Scroll bars are window furniture and do not belong in a picture of the window.
  if (!graphics.drawingForPicture && graphics.windowFurniture) RedrawScrollBars();
}

void RedrawVariableTableArea() { DrawContent(); }

bool VariableTableToPicture(MemHandle* picture) {
  *picture = kNoMemHandle;
  TableDrawing d;
  if (!ReadCurrentVariableTable(&d.block)) return false;
  d.erase = false;
  int64_t width = 0;
  int64_t height = 0;
  if (d.block.head.status == 0 && IsVariableTableSound(d.block) && d.block.columnCount > 0) {
    // These changes touch only the local copy; the window keeps its scroll position while the
    // picture shows the table from its start.
    d.block.firstRow = 0;
    d.block.firstColumn = 0;
    d.block.horizontalOffset = 0;
    const std::vector<int32_t> edges = VariableTableColumnEdges(d.block);
    const std::vector<int16_t> widths = VariableTableColumnWidths(d.block);
    if (edges.empty()) return false;
    // A last edge of 60, a width of 30 and the margin of 10 give a picture 100 wide.
    width = int64_t{edges.back()} + widths.back() + kPictureMargin;
    // Rows are counted from the first baseline, which leaves one row height below the last
    // baseline. Three rows of 14 with a first baseline of 35 give 77, while the last baseline is
    // at 63.
    height = int64_t{d.block.rowCount} * d.block.rowHeight + d.block.firstRowBaseline;
  } else {
    // With no table to measure, the picture takes the size of the window's content area and shows
    // the message.
    PixelRect local;
    GetCurrentWindowLocalRect(&local);
    const PixelRect content = ScrollBarRectsOf(local).content;
    width = content.right;
    height = content.bottom;
  }
  // What fits of a larger table, header included.
  width = std::clamp<int64_t>(width, 1, kLargestPictureSide);
  height = std::clamp<int64_t>(height, 1, kLargestPictureSide);
  // The rectangle's order is top, left, bottom, right, so height comes before width.
  d.area = PixelRect{0, 0, Short(height), Short(width)};
  return RenderToPicture(d.area, &d, DrawTableForPicture, picture);
}

}  // namespace korvel
