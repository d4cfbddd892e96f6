/*
 * Sorts windows by kind number. One path takes the subtype of an object's cell, the other takes
 * the current window's kind and, for a result window, also reads a word from its state block.
 */
#include "platform/window_kinds.h"

#include <span>

#include "platform/current_window.h"

namespace korvel {

namespace {

constexpr uint16_t kResultKind = 20;

bool IsAnalysisSubkind(uint16_t subkind) {
  switch (subkind) {
    case 1: case 2: case 3: case 4: case 5: case 7: case 8: case 10: case 13: case 14:
    case 15: case 18: case 21: case 22: case 23:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsPlotKind(uint16_t kind) {
  switch (kind) {
    case 19: case 22: case 23: case 24: case 26: case 27: case 29: return true;
    default: return false;
  }
}

bool IsPlotObject(CellId object) {
  if (!IsLiveCell(object) || GetCellKind(object) != CellKind::KindIconObject) return false;
  return IsPlotKind(GetCellSubtype(object));
}

bool IsFrontAnalysisOrPlotKind() {
  uint16_t kind = GetCurrentWindowKind();
  // The range skips 20, which needs its subkind, and also 28 and 30, which give false.
  if (kind == 18 || kind == 19 || (kind >= 21 && kind <= 27) || kind == 29 || kind == 31) {
    return true;
  }
  if (kind != kResultKind) return false;
  std::span<uint8_t> block = GetCurrentWindowState();
  // The word fills bytes 14 and 15, so a block under 16 bytes gives false.
  if (block.size() < kAnalysisSubkindOffset + 2) return false;
  // Little-endian, as the state blocks are stored.
  uint16_t subkind = static_cast<uint16_t>(block[kAnalysisSubkindOffset] |
                                           (block[kAnalysisSubkindOffset + 1] << 8));
  return IsAnalysisSubkind(subkind);
}

}  // namespace korvel
