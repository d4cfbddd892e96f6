// The headless backend's printers: scripted dialogs, and pages kept as surfaces of the
// printer's pixels.

#include <string>

#include "os/headless/headless.h"
#include "os/headless/png_writer.h"

namespace korvel::os {

namespace {

// Printers come from queued answers, oldest first, and dialogError_ tells a cancel (0) from a
// failure (nonzero) when no printer is returned. A job that goes ahead is drawn page by page:
// drawPage sends bands, PutBand scales each onto that page's white surface, and the finished
// surface is kept in printedPages_. The job, its pages and its bands are logged as they come, so
// printLog_ also shows their order.
constexpr uint32_t kNoDefaultPrinterError = 4104;

// The band's pixels over its box, each printer pixel taking the source pixel under its
// centre, as an image drawn with the nearest filter.
void PutBand(Surface& page, const PrintBand& band) {
  const int64_t boxWidth = int64_t{band.right} - band.left;
  const int64_t boxHeight = int64_t{band.bottom} - band.top;
  if (boxWidth <= 0 || boxHeight <= 0 || band.sourceWidth <= 0 || band.sourceHeight <= 0) return;
  for (int32_t v = std::max(band.top, 0); v < std::min(band.bottom, page.height); ++v) {
    // The offset is taken from the box's own edge, not the page's, so a box cut off by the page
    // keeps its scale and alignment. A source 3 wide over columns -2 to 4 gives page columns 0 to
    // 3 the source columns 1, 1, 2, 2.
    const int64_t sourceV = ((v - band.top) * int64_t{band.sourceHeight}) / boxHeight;
    for (int32_t h = std::max(band.left, 0); h < std::min(band.right, page.width); ++h) {
      const int64_t sourceH = ((h - band.left) * int64_t{band.sourceWidth}) / boxWidth;
      const size_t at = static_cast<size_t>(sourceV * band.rowBytes + sourceH);
      // Pixels past the end of the band's data leave the page as it was, while an index without a
      // colour is drawn as 0.
      if (at >= band.pixels.size()) continue;
      const uint8_t index = band.pixels[at];
      const uint32_t colour = index < band.colours.size() ? band.colours[index] : 0;
      page.pixels[static_cast<size_t>(v) * static_cast<size_t>(page.width) + h] = colour;
    }
  }
}

std::optional<PrinterPage> Answer(std::deque<PrintDialogAnswer>& answers, uint32_t* error) {
  // A call nobody queued an answer for counts as a cancel, since the error is 0.
  if (answers.empty()) {
    *error = 0;
    return std::nullopt;
  }
  PrintDialogAnswer answer = answers.front();
  answers.pop_front();
  *error = answer.printer ? 0 : answer.error;
  return answer.printer;
}

}  // namespace

std::optional<PrinterPage> HeadlessBackend::DefaultPrinterPage() {
  dialogError_ = defaultPrinter_ ? 0 : kNoDefaultPrinterError;
  return defaultPrinter_;
}

std::optional<PrinterPage> HeadlessBackend::RunPageSetup() {
  return Answer(pageSetupAnswers_, &dialogError_);
}

PrintOutcome HeadlessBackend::RunPrintJob(const PrintJob& job) {
  const std::optional<PrinterPage> printer = Answer(printAnswers_, &dialogError_);
  if (!printer) return dialogError_ == 0 ? PrintOutcome::Cancelled : PrintOutcome::Failed;
  if (job.accept && !job.accept(*printer)) {
    dialogError_ = 0;
    return PrintOutcome::Cancelled;
  }
  printLog_.push_back("job " + job.name + ", " + std::to_string(job.pageCount) + " pages");
  for (int32_t page = 0; page < job.pageCount; ++page) {
    printLog_.push_back("page " + std::to_string(page));
    Surface surface = MakeSurface(printer->width, printer->height, 0xFFFFFF);
    // The callback draws into this page's surface by reference, so it must not be kept after
    // drawPage returns.
    const SendBand send = [&](const PrintBand& band) {
      printLog_.push_back("band " + std::to_string(band.left) + " " + std::to_string(band.top) +
                          " " + std::to_string(band.right) + " " + std::to_string(band.bottom) +
                          " from " + std::to_string(band.sourceWidth) + " x " +
                          std::to_string(band.sourceHeight));
      PutBand(surface, band);
      return true;
    };
    if (job.drawPage) job.drawPage(page, *printer, send);
    if (!printFolder_.empty()) {
      // Files count from 1 and the log from 0: "page 0" is saved as page-1.png. The file is
      // written before the surface is moved away.
      WriteSurfaceToPng(surface, printFolder_ + "/page-" + std::to_string(page + 1) + ".png");
    }
    printedPages_.push_back(std::move(surface));
  }
  return PrintOutcome::Printed;
}

}  // namespace korvel::os
