/*
 * Holds one printable page in shared state and converts printer measurements to screen pixels for
 * it. EnsurePrintSetup asks for the default printer once and later calls return at once, until
 * ForgetPrintSetup clears the state. MeasurePrintablePage overwrites the page directly, so a newly
 * chosen printer replaces the earlier one.
 */
#include "platform/print_setup.h"

#include <algorithm>
#include <optional>

#include "foundation/error_state.h"
#include "foundation/preferences_file.h"

namespace korvel {

namespace {

constexpr PixelRect kFallbackPage{0, 0, 1024, 1024};

struct PrintSetupState {
  bool setUp = false;
  PixelRect page{};
};

PrintSetupState state;

}  // namespace

void MeasurePrintablePage(const os::PrinterPage& printer) {
  auto toScreen = [](int32_t pixels, int32_t dpi) {
    // A resolution of zero or less gives an empty side instead of a division by zero; otherwise
    // 400 pixels at 192 dpi become 400 * 96 / 192 = 200.
    if (dpi <= 0) return int16_t{0};
    const int64_t screen = int64_t{pixels} * os::kScreenPixelsPerInch / dpi;
    return static_cast<int16_t>(std::clamp<int64_t>(screen, 0, 32767));
  };
  state.page = PixelRect{0, 0, toScreen(printer.height, printer.dpiV),
                         toScreen(printer.width, printer.dpiH)};
}

bool EnsurePrintSetup() {
  if (state.setUp) return true;
  if (const std::optional<os::PrinterPage> printer = os::DefaultPrinterPage()) {
    MeasurePrintablePage(*printer);
    state.setUp = true;
  } else {
    // Silent when there is no default printer.
    PostDialogBoxError();
  }
  if (!state.setUp || state.page.bottom <= state.page.top || state.page.right <= state.page.left) {
    state.page = kFallbackPage;
  }
  state.setUp = true;
  return true;
}

PixelRect PrintablePage() { return state.page; }

void ForgetPrintSetup() { state = PrintSetupState{}; }

void KeepPrintSettingsBesidePreferences() {
  const std::string& folder = GetPreferencesFileState().folder;
  os::KeepPrintSettingsInFile(folder.empty() ? std::string() : folder + kPrintSettingsFileName);
}

}  // namespace korvel
