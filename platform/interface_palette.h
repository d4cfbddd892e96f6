#pragma once
// The interface palette and the screen map. The system has no palettes: the interface
// palette is the colour table's list of colours, and realising it does nothing more. The
// screen map and the colour table of screen copies follow the screen's depth: on a screen
// of 8 bits or fewer each colour takes the nearest entry of the system palette, on any
// other screen its own position in the colour table.

namespace korvel {

// Start-up, once the colour table exists: false when the screen map's slot cannot be had.
bool CreateInterfacePalette();
void RealizeInterfacePalette();
void BuildSystemPaletteMap();
// The screen's palette changed: the palette is realised again and the map rebuilt.
void RealizePaletteAfterChange();

}  // namespace korvel
