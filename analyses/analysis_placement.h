#pragma once
// Where a new analysis window (kind 20) goes and what it zooms to. The report builder will
// size them by the report; until then an analysis window takes the general window rect and
// zooms within 4000 by 4000, as other kinds do.

#include "foundation/pixel_geometry.h"

namespace korvel {

void AnalysisWindowPlacement(PixelRect* out);
void AnalysisWindowZoomRect(PixelRect* rect);

}  // namespace korvel
