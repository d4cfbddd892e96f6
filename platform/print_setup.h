#pragma once
// The printable page, in screen pixels, that layouts and the plots' page-bound window sizes
// read: the default printer's, measured once, or the one Page Setup chose. Without a printer
// the page is 1024 by 1024.

#include "foundation/pixel_geometry.h"
#include "os/print.h"

namespace korvel {

// Makes sure a printable page is known; always true. With no default printer, or one whose
// page is empty, the page is the fallback {0, 0, 1024, 1024}.
bool EnsurePrintSetup();
// {0, 0, height, width}; empty until EnsurePrintSetup has run.
PixelRect PrintablePage();
// The printing state's reset: no set-up, no page.
void ForgetPrintSetup();
// The printer's printable area in screen pixels becomes the printable page.
void MeasurePrintablePage(const os::PrinterPage& printer);

// The printer, its options and the page a user chose are kept from run to run in this file of
// the preferences' folder.
inline constexpr const char* kPrintSettingsFileName = "KVPrint";
// At start-up, once the preferences' folder is chosen; nothing is kept without one.
void KeepPrintSettingsBesidePreferences();

}  // namespace korvel
