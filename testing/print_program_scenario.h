#pragma once
// Print as a user gives it on a datafile: a variable of 120 cases (line i reads "i") reopens
// in a window whose picture spans three pages across and two down the printable page, and
// Print prints it. The headless run prints to a fake printer of the GTK twin's job and gives
// the pages the twin's file must show.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/pixel_geometry.h"
#include "os/print.h"
#include "os/surface.h"

namespace korvel {

inline constexpr int32_t kPrintProgramPages = 6;

// The client area and the window's content for a printable page of the size (screen pixels):
// the content 2.5 pages wide and a little over one page high.
struct PrintProgramLayout {
  int32_t width = 0;
  int32_t height = 0;
  PixelRect content;
};
PrintProgramLayout PrintProgramLayoutFor(const os::PrinterPage& defaultPrinter);

// Saved by a run of the program on the default printer to the path; false when it was not
// written.
bool WritePrintDatafile(const std::string& path, const os::PrinterPage& defaultPrinter);

// Korvel started on the datafile with the default printer, Print answered by the job's
// printer: the pages printed, each at the job printer's size, and the client area afterwards
// (which the print dialog left as the datafile opened).
std::vector<os::Surface> RunPrintProgramScenario(const std::string& datafile,
                                                 const os::PrinterPage& defaultPrinter,
                                                 const os::PrinterPage& jobPrinter,
                                                 os::Surface* client);

}  // namespace korvel
