/*
 * Builds a datafile in one headless run and prints it in a second, handing back the printed pages.
 * Both runs size the client area through PrintProgramLayoutFor, so they must be given the same
 * default printer, or the saved window no longer matches the client it reopens in. The job printer
 * may differ: it only answers the Print dialog.
 */
#include "testing/print_program_scenario.h"

#include <string>
#include <utility>
#include <vector>

#include "os/headless/headless.h"
#include "platform/print_setup.h"
#include "platform/window_closing.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "store/document.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"
#include "testing/test_support.h"

namespace korvel {

namespace {

constexpr int32_t kCases = 120;
constexpr uint16_t kPrintCommand = 75;
constexpr uint16_t kPalettesCommand = 289;  // Palettes, Ctrl+M

// WritePrintDatafile sets it before its run, because a ScenarioStep is a plain function pointer
// and cannot carry the rectangle to MakeAndSave.
PixelRect content;

void MakeAndSave() {
  CloseAllWindows();
  const CellId relation = RelationOnDesktopForTest(kCases);
  // Leaving early skips the save, and WriteScenarioDatafile then returns false.
  if (relation == kNoCell) return;
  const CellId variable = MemberOfItemsForTest(relation, "printed", CountingItemsForTest(kCases));
  if (variable == kNoCell) return;
  OpenOrSelectObjectWindow(variable, true);
  SetObjectWindowContentRect(variable, content);
  SaveScenarioDatafile();
}

// The palettes put away, so that the window shows whole.
void ReopenedPalettesPutAway() { QueueMenuCommand(kPalettesCommand); }
void Print() { QueueMenuCommand(kPrintCommand); }

}  // namespace

PrintProgramLayout PrintProgramLayoutFor(const os::PrinterPage& defaultPrinter) {
  MeasurePrintablePage(defaultPrinter);
  const PixelRect page = PrintablePage();
  // The page was copied above, so the measured setup can be dropped before the run.
  ForgetPrintSetup();
  const int32_t pageWidth = int32_t{page.right} - page.left;
  const int32_t pageHeight = int32_t{page.bottom} - page.top;
  PrintProgramLayout layout;
  const int32_t width = pageWidth * 5 / 2;
  const int32_t height = pageHeight + 20;
  // Top and left come first, then bottom and right. A page 600 by 800 gives width 1500 and height
  // 820, so the content is {24, 12, 844, 1512} in a client of 1540 by 860.
  layout.content = PixelRect{24, 12, static_cast<int16_t>(24 + height),
                             static_cast<int16_t>(12 + width)};
  layout.width = width + 40;
  layout.height = height + 40;
  return layout;
}

bool WritePrintDatafile(const std::string& path, const os::PrinterPage& defaultPrinter) {
  const PrintProgramLayout layout = PrintProgramLayoutFor(defaultPrinter);
  ResetAllModulesForTest();
  os::Headless().SetDefaultPrinter(defaultPrinter);
  content = layout.content;
  constexpr ScenarioStep kMake[] = {MakeAndSave};
  return WriteScenarioDatafile(path, layout.width, layout.height, kMake);
}

std::vector<os::Surface> RunPrintProgramScenario(const std::string& datafile,
                                                 const os::PrinterPage& defaultPrinter,
                                                 const os::PrinterPage& jobPrinter,
                                                 os::Surface* client) {
  const PrintProgramLayout layout = PrintProgramLayoutFor(defaultPrinter);
  ResetAllModulesForTest();
  os::HeadlessBackend& headless = os::Headless();
  headless.SetDefaultPrinter(defaultPrinter);
  headless.ScriptPrintAnswer({jobPrinter, 0});
  constexpr ScenarioStep kSteps[] = {ReopenedPalettesPutAway, Print};
  std::vector<os::Surface> pages;
  // Turns 0 and 1 run the two steps; turn 2 takes the client and the pages.
  os::Surface taken = RunProgramScenario(layout.width, layout.height, kSteps, 2, {datafile},
                                        [&] { pages = os::Headless().PrintedPages(); });
  if (client != nullptr) *client = std::move(taken);
  return pages;
}

}  // namespace korvel
