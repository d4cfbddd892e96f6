/*
 * Choosing the command returns at once, with no state changed.
 */
#include "analyses/summary_statistics.h"

namespace korvel {

void SelectSummaryStatisticsDialog() {}

}  // namespace korvel
