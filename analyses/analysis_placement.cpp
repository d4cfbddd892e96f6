/*
 * Analysis windows borrow the general window rect and the plain zoom limit.
 */
#include "analyses/analysis_placement.h"

#include "platform/kind_placement.h"

namespace korvel {

void AnalysisWindowPlacement(PixelRect* out) { GeneralWindowRect(out); }

void AnalysisWindowZoomRect(PixelRect* rect) { LimitZoomToPlainSize(rect); }

}  // namespace korvel
