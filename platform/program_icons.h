#pragma once
// The icons the desktop shows for the program and for its two document types, drawn afresh
// at each size the desktop's icon theme keeps (not scaled from one picture), so that the
// small ones stay sharp: the program is a scatter of points on a tile, two of them brushed;
// a datafile is a page that carries that tile; an interchange file is a page of worksheet
// cells with a selection.

#include <cstdint>

#include "os/system.h"

namespace korvel {

// The design's colours, 0xRRGGBB.
inline constexpr uint32_t kIconTileColour = 0x23507A;
inline constexpr uint32_t kIconPointColour = 0xFFFFFF;
inline constexpr uint32_t kIconBrushedColour = 0xF2A33A;
inline constexpr uint32_t kIconPageColour = 0xFBFCFD;

// A picture of size x size pixels (1 to 1024; any other size gives an empty picture).
os::IconImage DrawProgramIcon(int32_t size);
os::IconImage DrawDatafileIcon(int32_t size);
os::IconImage DrawInterchangeIcon(int32_t size);

}  // namespace korvel
