#include "plots/plot_display.h"

#include <cstring>
#include <span>

#include "desktop/window_state_blocks.h"
#include "foundation/string_lists.h"
#include "platform/colours.h"
#include "platform/graphics_state.h"
#include "platform/menu_handlers.h"
#include "platform/pixel_rects.h"
#include "platform/raster_drawing.h"
#include "platform/small_icons.h"
#include "platform/text_drawing.h"
#include "platform/window_invalidation.h"
#include "platform/window_port.h"
#include "store/current_window.h"
#include "store/window_update.h"

namespace korvel {

namespace {

constexpr uint16_t kRotatingPlotKind = 19;
constexpr uint16_t kXYPlotKind = 22;
constexpr uint16_t kSideBySidePlotKind = 24;
constexpr int32_t kCornerGlyph = 184;  // the grow mark
constexpr int16_t kPlotMessagesList = 3;
constexpr int16_t kMessageInset = 10;

// The cached state block's byte, when the block reaches it.
uint8_t* StateByte(int32_t offset) {
  std::span<uint8_t> block = GetCurrentWindowState();
  if (static_cast<int32_t>(block.size()) <= offset) return nullptr;
  return &block[static_cast<size_t>(offset)];
}

bool StateByteSet(int32_t offset, uint8_t mask) {
  const uint8_t* byte = StateByte(offset);
  return byte != nullptr && (*byte & mask) != 0;
}

}  // namespace

void ToggleWhiteOnBlack() {
  // FIXME: only sliders of the kinds that show white on black can be opened yet, so with any
  // other window in front the command says it is not there rather than doing nothing.
  if (!HasCurrentWindowRecord() || !ShowsWhiteOnBlack(GetCurrentWindowKind())) {
    ReportUnavailableCommand();
    return;
  }
  SetWhiteOnBlack(!StateByteSet(kPlotFlagsOffset, kWhiteOnBlackBit));
  InvalidateCurrentWindowContent();
}

void SetWhiteOnBlack(bool flag) {
  if (!ShowsWhiteOnBlack(GetCurrentWindowKind())) return;
  uint8_t* flags = StateByte(kPlotFlagsOffset);
  if (flags == nullptr || ((*flags & kWhiteOnBlackBit) != 0) == flag) return;
  *flags = static_cast<uint8_t>(flag ? *flags | kWhiteOnBlackBit : *flags & ~kWhiteOnBlackBit);
  ApplyWhiteOnBlack();
}

void ApplyWhiteOnBlack() {
  if (!HasCurrentWindowRecord() || !ShowsWhiteOnBlack(GetCurrentWindowKind())) return;
  ClearBold();
  SetCurrentRecordDarkBackground(StateByteSet(kPlotFlagsOffset, kWhiteOnBlackBit) ? 1 : 0);
}

int16_t CannotPlotTextItem(int16_t status) {
  switch (status) {
    case -1: return 1;   // "Unable to Plot"
    case -2: return 3;   // "Need at least 2 variables to plot."
    case -3: return 5;   // "Need at least 2 non-missing cases to plot."
    case -4: return 8;   // "Need fewer than 32000 cases to plot."
    case -5: return 6;   // "Need at least 3 non-missing cases to cluster."
    case -6: return 2;   // "Need at least 1 variable to plot"
    case -7: return 4;   // "All of your points are missing or non numeric."
    default: return 11;  // "File corrupted."
  }
}

void DrawCannotPlotMessage() {
  const std::span<uint8_t> block = GetCurrentWindowState();
  if (block.size() < sizeof(WindowStateBlock)) return;
  WindowStateBlock head;
  std::memcpy(&head, block.data(), sizeof head);
  if (head.status >= 0) return;
  CountedString text;
  CopyListString(&text, kPlotMessagesList, CannotPlotTextItem(head.status));
  PixelRect inside;
  GetCurrentWindowLocalRect(&inside);
  ShrinkRect(&inside, kMessageInset, kMessageInset);
  DrawWrappedText(CountedText(text), inside);
}

void DrawPlotCornerGlyph() {
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  if (GetGraphicsState().inverseDisplay) {
    const SavedFillColour saved;
    SetFillColour(ForegroundColour());
    FrameRectWithFillColour(local);
  }
  DrawSmallIcon(kCornerGlyph, int32_t{local.right} - 15, int32_t{local.bottom} - 15);
}

void ToggleLinesShown() {
  if (!HasCurrentWindowRecord()) return;
  if (GetCurrentWindowKind() == kSideBySidePlotKind) {
    ToggleSideBySideLines();
  } else {
    if (uint8_t* shown = StateByte(kLinesShownOffset)) *shown = *shown == 0 ? 1 : 0;
  }
  InvalidateCurrentWindowContent();
}

void ToggleIdentifyingText() {
  if (!HasCurrentWindowRecord()) return;
  if (GetCurrentWindowKind() == kSideBySidePlotKind) {
    ToggleSideBySideIdentifyingText();
  } else {
    TogglePlotIdentifyingText();
  }
  InvalidateCurrentWindowContent();
}

void GatherPlotDisplayFacts(MenuFacts* facts) {
  const uint16_t kind = facts->frontKind;
  facts->whiteOnBlack = ShowsWhiteOnBlack(kind) && StateByteSet(kPlotFlagsOffset, kWhiteOnBlackBit);
  if (kind == kRotatingPlotKind || kind == kXYPlotKind) {
    facts->linesShown = StateByteSet(kLinesShownOffset, 0xFF);
    facts->identifyingText = StateByteSet(kIdentifyingTextOffset, 0xFF);
  } else if (kind == kSideBySidePlotKind) {
    facts->linesShown = SideBySideLinesShown();
    facts->identifyingText = SideBySideShowsIdentifyingText();
  }
}

void ToggleSideBySideLines() { ReportUnavailableCommand(); }
void ToggleSideBySideIdentifyingText() { ReportUnavailableCommand(); }
void TogglePlotIdentifyingText() { ReportUnavailableCommand(); }
bool SideBySideLinesShown() { return false; }
bool SideBySideShowsIdentifyingText() { return false; }

}  // namespace korvel
