#include "desktop/window_state_blocks.h"

#include <array>

#include "store/block_content.h"
#include "store/block_store.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

struct KindBlockSize {
  int32_t kind;
  int32_t size;
};

// kind, bytes: every creator passes exactly this size.
constexpr std::array<KindBlockSize, 18> kBlockSizes = {{
    {11, 10},   // folder
    {13, 48},   // note
    {14, 48},   // formula of a result variable
    {15, 48},   // formula of a derived variable
    {18, 96},   // variable table
    {19, 144},  // rotating plot
    {20, 56},   // result
    {22, 376},  // XY plot
    {23, 320},  // histogram
    {24, 296},  // side-by-side plot
    {25, 28},   // variable
    {26, 108},  // pie chart
    {27, 312},  // bar chart
    {28, 48},   // scratch pad
    {29, 80},   // cluster tree
    {31, 60},   // layout
    {34, 160},  // slider
    {10, 0},    // the desktop is made without one
}};

}  // namespace

uint16_t ResultWindowSubkind(CellId object) {
  constexpr int32_t kSubkindWord = 7;  // offset 14
  int32_t block = kNoBlock;
  uint16_t subkind = 0;
  if (GetProperty(object, kWindowStateKey, &block) && HoldsBlock(block)) {
    ReadBlockWord(block, kSubkindWord, &subkind);
  }
  return subkind;
}

int32_t WindowStateBlockSize(int32_t kind) {
  for (const KindBlockSize& entry : kBlockSizes) {
    if (entry.kind == kind) return entry.size;
  }
  return 0;
}

}  // namespace korvel
