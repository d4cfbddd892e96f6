/*
 * Cuts a picture into a grid of pages and prints them through os::RunPrintJob. PrintCurrentWindow
 * renders the window to a picture, PrintWindowPages works out the grid, and PrintJob supplies the
 * callbacks that check the printer and draw a page. For a page, PrintPage points the shared port
 * at the band buffer, runs the page routine once per band and sends the inked part. The page
 * number travels through the state here, because a page routine receives only the record.
 */
#include "platform/printing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "os/print.h"
#include "os/window.h"
#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/graphics_state.h"
#include "platform/kind_switchboard.h"
#include "platform/message_boxes.h"
#include "platform/pictures.h"
#include "platform/port_geometry.h"
#include "platform/print_setup.h"
#include "platform/window_port.h"
#include "platform/window_walks.h"
#include "store/current_window.h"
#include "store/object_kinds.h"
#include "store/window_update.h"

namespace korvel {

namespace {

constexpr int32_t kBandWhite = kWhite;
constexpr uint16_t kLayoutKind = 31;

struct PrintingState {
  int32_t currentPage = 0;
};

PrintingState state;

// The grid's count: the picture's size over the page's, rounded up, in 16 bits.
int16_t PagesAcross(int32_t size, int32_t page) {
  // A page without extent yields a count of 0, which makes PrintWindowPages stop before any
  // dialog. Otherwise a part page counts as a whole one: 330 over 150 is 2.2, so 3.
  if (page <= 0) return 0;
  const double count = std::ceil(static_cast<double>(size) / static_cast<double>(page));
  return static_cast<int16_t>(std::clamp(count, 0.0, 32767.0));
}

// A band's box in printer pixels: each edge scaled apart, so that abutting bands abut.
int32_t ToPrinter(int32_t screen, int32_t dpi) {
  // Screen row 16 at 250 dpi is 41.67, cut to 41, both as the bottom of one band and as the top of
  // the next.
  return static_cast<int32_t>(std::trunc(static_cast<double>(screen) * dpi /
                                         os::kScreenPixelsPerInch));
}


// The band's inked box within its rect, in window coordinates; false when it is all white.
bool InkedBox(const BufferGeometry& buffer, std::span<const uint8_t> bytes, PixelRect* box) {
  const PixelRect& band = buffer.bandRect;
  // The edges start inside out, so that the first inked pixel sets all four and a band without ink
  // is recognised by top >= bottom.
  int32_t top = std::numeric_limits<int32_t>::max();
  int32_t bottom = std::numeric_limits<int32_t>::min();
  int32_t left = std::numeric_limits<int32_t>::max();
  int32_t right = std::numeric_limits<int32_t>::min();
  for (int32_t v = band.top; v < band.bottom; ++v) {
    // Offsets count from the buffer's own corner, not the band's, since the band is only a part of
    // what the buffer may cover.
    const size_t row = static_cast<size_t>(v - buffer.bufferRect.top) * buffer.rowBytes;
    for (int32_t h = band.left; h < band.right; ++h) {
      const size_t at = row + static_cast<size_t>(h - buffer.bufferRect.left);
      if (at >= bytes.size() || bytes[at] == kBandWhite) continue;
      top = std::min(top, v);
      // Bottom and right lie one past the last inked pixel, so a single pixel gives a box of 1 by
      // 1.
      bottom = std::max(bottom, v + 1);
      left = std::min(left, h);
      right = std::max(right, h + 1);
    }
  }
  if (top >= bottom) return false;
  *box = PixelRect{static_cast<int16_t>(top), static_cast<int16_t>(left),
                   static_cast<int16_t>(bottom), static_cast<int16_t>(right)};
  return true;
}

void SendInkedBox(const os::PrinterPage& printer, const os::SendBand& send,
                  std::span<const uint32_t> colours) {
  const BufferGeometry& buffer = GetPortGeometry().buffer;
  const std::span<const uint8_t> bytes = MemHandleBytes(buffer.buffer);
  PixelRect box;
  if (!InkedBox(buffer, bytes, &box)) return;
  // The pixels handed over begin at the box's top left corner, while rowBytes stays the whole
  // buffer's stride, so that adding it still reaches the same column one row down.
  const size_t first = static_cast<size_t>(box.top - buffer.bufferRect.top) * buffer.rowBytes +
                       static_cast<size_t>(box.left - buffer.bufferRect.left);
  os::PrintBand band;
  band.left = ToPrinter(box.left, printer.dpiH);
  band.top = ToPrinter(box.top, printer.dpiV);
  band.right = ToPrinter(box.right, printer.dpiH);
  band.bottom = ToPrinter(box.bottom, printer.dpiV);
  band.sourceWidth = box.right - box.left;
  band.sourceHeight = box.bottom - box.top;
  band.rowBytes = buffer.rowBytes;
  band.pixels = bytes.subspan(first);
  band.colours = colours;
  if (!send(band)) PostUnknownSystemError();
}

// One page in bands: the printable page is the target, the port and the limit, at origin
// (0, 0), every drawing going into the band buffer, whose pixels are colour indices.
void PrintPage(const PageGridRecord& record, PageRoutine routine, const os::PrinterPage& printer,
               const os::SendBand& send) {
  PortGeometry& port = MutablePortGeometry();
  // A full copy, because the fields below are changed in place through the reference and must all
  // go back after the last band.
  const PortGeometry savedPort = port;
  GraphicsState& graphics = MutableGraphicsState();
  const MemHandle savedTable = graphics.pixelTable;
  MemHandle identity = kNoMemHandle;
  // Nothing shared has been changed yet, so a failed allocation can leave without restoring
  // anything.
  if (!AllocMemHandle(kColourIndexCount, &identity)) return;
  for (int32_t index = 0; index < kColourIndexCount; ++index) {
    SetMemHandleByte(identity, index, static_cast<uint8_t>(index));
  }
  // With each index mapped to itself, drawing leaves colour indices in the buffer, which is what
  // InkedBox compares and the colours list is indexed by.
  graphics.pixelTable = identity;
  const PixelRect page = PrintablePage();
  port.drawRect = page;
  port.portRect = page;
  port.clipBox = kOpenClipBox;
  port.buffer.targetRect = page;
  port.originH = 0;
  port.originV = 0;
  port.frameBufferFlag = true;
  port.printingFlag = true;
  const std::vector<uint32_t> colours = ColourIndexRgbs();
  if (SetUpBandBuffer(8)) {
    do {
      std::span<uint8_t> bytes = MemHandleBytes(port.buffer.buffer);
      // The buffer is reused from band to band; without this fill the ink of the previous band
      // would be found again and sent at the new place.
      std::fill(bytes.begin(), bytes.end(), static_cast<uint8_t>(kBandWhite));
      graphics.cachedFillIndex = kNoCachedFill;
      routine(record);
      SendInkedBox(printer, send, colours);
    } while (NextBand());
    ForgetBufferSize();
  }
  MutablePortGeometry() = savedPort;
  graphics.pixelTable = savedTable;
  // Dropped again after the table is put back, so that no fill index cached during printing is
  // used with the restored table.
  graphics.cachedFillIndex = kNoCachedFill;
  FreeMemHandle(identity);
}

}  // namespace

int32_t CurrentPrintPage() { return state.currentPage; }

void DrawPictureForPage(const PageGridRecord& record) {
  if (record.rows <= 0) return;
  // Pages run down a column before moving right. With 3 rows, page 4 is row 1 of column 1; on a
  // page 200 wide and 150 high the picture is then placed at top -150, left -200.
  const int32_t row = state.currentPage % record.rows;
  const int32_t column = state.currentPage / record.rows;
  const PixelRect page = PrintablePage();
  const int32_t top = page.top - row * record.pageHeight;
  const int32_t left = page.left - column * record.pageWidth;
  // Rect edges are 16 bits wide, so an edge beyond them is held at the limit instead of wrapping
  // round to the other side.
  auto pin = [](int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, -32768, 32767));
  };
  DrawPicture(PixelRect{pin(top), pin(left), pin(int64_t{top} + record.pictureHeight),
                        pin(int64_t{left} + record.pictureWidth)},
              record.picture);
}

bool PrintJob(int32_t pageCount, const PageGridRecord& record, PageRoutine routine) {
  EnsurePrintSetup();
  os::PrintJob job;
  job.name = "Korvel Document";
  job.pageCount = pageCount;
  job.accept = [](const os::PrinterPage& printer) {
    if (printer.bitmaps) return true;
    os::ShowMessageBox(os::MessageBoxKind::StopOk, "Printer cannot display bitmaps.",
                       "Device Error");
    return false;
  };
  // The record is captured by reference and must outlive the job; the callback is used within the
  // RunPrintJob call below. The page number has to be set before PrintPage, whose routine reads
  // it.
  job.drawPage = [&record, routine](int32_t page, const os::PrinterPage& printer,
                                    const os::SendBand& send) {
    state.currentPage = page;
    PrintPage(record, routine, printer, send);
  };
  const os::PrintOutcome outcome = os::RunPrintJob(job);
  // Reset whatever the outcome, so that CurrentPrintPage gives 0 outside a job.
  state.currentPage = 0;
  if (outcome != os::PrintOutcome::Printed) {
    PostDialogBoxError();
    return false;
  }
  return true;
}

bool PrintWindowPages(BlockId picture) {
  // Checked before the print set-up and the dialog, so a wrong block costs the user no question.
  if (!IsDrawablePicture(picture)) return false;
  PixelRect frame;
  GetPictureBounds(picture, &frame);
  EnsurePrintSetup();
  const PixelRect page = PrintablePage();
  PageGridRecord record;
  record.picture = picture;
  record.pictureWidth = int32_t{frame.right} - frame.left;
  record.pictureHeight = int32_t{frame.bottom} - frame.top;
  record.pageWidth = int32_t{page.right} - page.left;
  record.pageHeight = int32_t{page.bottom} - page.top;
  record.columns = PagesAcross(record.pictureWidth, record.pageWidth);
  record.rows = PagesAcross(record.pictureHeight, record.pageHeight);
  // Widened before multiplying; even 32767 by 32767 fits in 32 bits.
  record.pageCount = int32_t{record.rows} * record.columns;
  if (record.pageCount <= 0) return false;
  return PrintJob(record.pageCount, record, DrawPictureForPage);
}

void PageSetup() {
  const std::optional<os::PrinterPage> printer = os::RunPageSetup();
  // Without a chosen printer the page measured earlier stays in force.
  if (!printer) {
    PostDialogBoxError();
    return;
  }
  MeasurePrintablePage(*printer);
  // Layouts show where the pages break.
  ForEachWindowObject([](CellId object) {
    if (WindowKindOfObject(object) == kLayoutKind) RunInObjectWindow(object, RequestWindowUpdate);
  });
}

void PrintCurrentWindow() {
  if (!HasCurrentWindowRecord()) return;
  MemHandle handle = kNoMemHandle;
  if (!RenderWindowToPicture(&handle) || handle == kNoMemHandle) return;
  BlockId picture = kNoBlock;
  // Until the block adopts it, the handle is ours to free; afterwards only the block is freed,
  // once printing is over.
  if (!AdoptHandleAsBlock(handle, &picture)) {
    FreeMemHandle(handle);
    return;
  }
  PrintWindowPages(picture);
  FreeBlock(picture);
}

void ResetPrintingState() { state = PrintingState{}; }

}  // namespace korvel
