#pragma once
// File > Clean Datafile as the user sees it: its steps chosen in two dialogs, run on the
// document or on a cleaned copy, and the report. The steps are the store's
// (store/clean_datafile.h).

namespace korvel {

// The dialogs, then the chosen steps and the report.
void CleanDatafileCommand();
// Unless an error is pending, the Problem alert saying whether damage was found and whether
// it was repaired.
void ShowCleanReport();

}  // namespace korvel
