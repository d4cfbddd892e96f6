#pragma once
// Select Summary Statistics...: the general selection of the statistics a report shows.

namespace korvel {

// FIXME: the selection dialog comes with the reports; until then the command does nothing.
void SelectSummaryStatisticsDialog();

}  // namespace korvel
