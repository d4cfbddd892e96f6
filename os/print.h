#pragma once
// Printing: the default printer's page, the Page Setup dialog, and a print job whose pages
// the program draws as bands of 8-bit pixels, each sent at a box of printer pixels. The
// screen counts 96 pixels to the inch on every backend. A dialog that answers nothing leaves
// CommonDialogError telling why: 0 for a cancel, 4104 when there is no default printer.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace korvel::os {

inline constexpr int32_t kScreenPixelsPerInch = 96;

// A printer's printable area in its own pixels, its resolution, and whether it can show
// bitmaps at all.
struct PrinterPage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t dpiH = 0;
  int32_t dpiV = 0;
  bool bitmaps = true;
};

// The default printer's page; nullopt when there is none.
std::optional<PrinterPage> DefaultPrinterPage();
// The Page Setup dialog; the page chosen, nullopt when cancelled or failed.
std::optional<PrinterPage> RunPageSetup();

// A band for the page: the box in printer pixels (left, top, right, bottom) that the source
// rows fill, each 8-bit pixel an index into the colours (0x00RRGGBB).
struct PrintBand {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  int32_t rowBytes = 0;
  std::span<const uint8_t> pixels;
  std::span<const uint32_t> colours;
};
using SendBand = std::function<bool(const PrintBand&)>;

struct PrintJob {
  std::string name;
  int32_t pageCount = 0;
  // After the print dialog, with the printer chosen: false prints nothing.
  std::function<bool(const PrinterPage&)> accept;
  // Draws page (from 0) for the printer, sending its bands.
  std::function<void(int32_t page, const PrinterPage&, const SendBand&)> drawPage;
};

// The file in which the printer, its options and the page chosen are kept from one run to the
// next, in the backend's own form: read before the first dialog, written after each job
// printed and each page set up. Empty (as at start) keeps nothing.
void KeepPrintSettingsInFile(const std::string& path);

enum class PrintOutcome : uint8_t { Printed, Cancelled, Failed };
// The print dialog, then the pages. A job the accept routine refuses answers Cancelled with
// CommonDialogError 0.
PrintOutcome RunPrintJob(const PrintJob& job);

}  // namespace korvel::os
