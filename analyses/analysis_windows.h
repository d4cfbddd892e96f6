#pragma once
// Analysis windows (kind 20): the state block every analysis object's window keeps and opening
// the window of a subkind (the subkind as the object's code record names it is the store's,
// store/window_kinds.h).
//
// The report view's layout, drawing, scrolling and the update cycle come with the report
// builder; an analysis window is opened with an empty view.

#include <cstddef>
#include <cstdint>

#include "desktop/window_state_blocks.h"
#include "foundation/pixel_geometry.h"
#include "store/cell_space.h"
#include "store/window_kinds.h"

namespace korvel {

// A report view as a window keeps it: the measured root box, its origin, the content
// rectangle and the layout block.
struct ReportViewRecord {
  int32_t width = 100;
  int32_t height = 30;
  int32_t originH = 0;
  int32_t originV = 0;
  PixelRect content;
  int32_t layout = -1;
};
static_assert(sizeof(ReportViewRecord) == 28);

// The 56-byte state block of kind 20, as the datafile keeps it.
struct AnalysisWindowState {
  WindowStateBlock head{.kind = kAnalysisWindowKind, .rect = {}, .status = 0, .updateState = 2,
                        .automaticUpdate = 0};
  uint16_t subkind = 0;
  int32_t extra = 0;
  ReportViewRecord view;
  uint8_t reserved[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
};
static_assert(sizeof(AnalysisWindowState) == 56);
static_assert(offsetof(AnalysisWindowState, subkind) == 14 &&
              offsetof(AnalysisWindowState, extra) == 16 &&
              offsetof(AnalysisWindowState, view) == 20 &&
              offsetof(AnalysisWindowState, reserved) == 48);

// Makes a fresh untyped object the analysis window of the subkind, update requested, with an
// empty report view; byte 0 of its code record (-162) takes the subkind and byte 1 the value
// of its -159, which goes.
bool OpenAnalysisWindow(CellId object, uint16_t subkind, int32_t extra);
// The crossed variable's window (subkind 10), with a companion variable icon as its main
// view.
bool OpenCrossWindow(CellId object);
// A slide's window: the analysis window of subkind 12.
bool MakeSlideWindowBlock(CellId slide);
// An object's information window: the analysis window of subkind 9, automatic update on,
// so that it follows every change of what it describes.
bool MakePlotInfoWindowBlock(CellId object);
// The window kind's creator for the analysis type codes: 268 the crossed variable, 27 a
// slide. FIXME: the
// other analyses come with their subkinds; their codes make nothing yet, and false comes
// back without an error, so that each caller says what that means (a command: 702; an
// interchange stream: the part it ignored).
bool CreateResultWindow(CellId object, int32_t typeCode);
// The record walker's visitor of the state block: its one id is the view's layout block.
void AnalysisWindowStateVisitor();

}  // namespace korvel
