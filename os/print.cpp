/*
 * Gives a backend that overrides nothing its answers for printing, and passes the program's print
 * calls on to the current backend.
 */
#include "os/print.h"

#include "os/backend.h"

namespace korvel::os {

std::optional<PrinterPage> Backend::DefaultPrinterPage() { return std::nullopt; }
std::optional<PrinterPage> Backend::RunPageSetup() { return std::nullopt; }
// Fails at once, calling neither accept nor drawPage, so the program draws no page for it.
PrintOutcome Backend::RunPrintJob(const PrintJob&) { return PrintOutcome::Failed; }
void Backend::KeepPrintSettingsInFile(const std::string&) {}

std::optional<PrinterPage> DefaultPrinterPage() { return CurrentBackend().DefaultPrinterPage(); }
std::optional<PrinterPage> RunPageSetup() { return CurrentBackend().RunPageSetup(); }
PrintOutcome RunPrintJob(const PrintJob& job) { return CurrentBackend().RunPrintJob(job); }
void KeepPrintSettingsInFile(const std::string& path) {
  CurrentBackend().KeepPrintSettingsInFile(path);
}

}  // namespace korvel::os
