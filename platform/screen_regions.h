#pragma once
// Screen regions: handles to regions in main-window coordinates, in a table of this
// module, and the operations on them and on the main device context's clip region. The
// maker of a region owns it and deletes it with DeleteSystemObject. A handle that is not
// live makes an operation post the generic system error and change nothing, as a failing
// system call would; the caller goes on.

#include <cstdint>
#include <deque>
#include <vector>

#include "foundation/pixel_geometry.h"
#include "os/region.h"
#include "platform/pixel_rects.h"

namespace korvel {

using ScreenRegion = uint32_t;
inline constexpr ScreenRegion kNoRegion = 0;
// As a system's object quota would, this many live regions refuse another.
inline constexpr size_t kMaxLiveRegions = 65536;

// A handle is its slot's index in the low 16 bits and the slot's generation (1 to 65535) in
// the high ones, so that looking a region up is an index and a deleted handle stays dead
// until its slot has been handed out 65535 times more. Freed slots are handed out again
// oldest first, which spreads that out.
struct ScreenRegionSlot {
  os::Region pixels;
  uint16_t generation = 0;
  bool live = false;
};
struct ScreenRegionSlots {
  std::vector<ScreenRegionSlot> slots;
  std::deque<uint16_t> freeSlots;
  size_t liveCount = 0;
  // The live regions.
  size_t size() const { return liveCount; }
};
struct ScreenRegionTable {
  ScreenRegionSlots regions;
};

const ScreenRegionTable& GetScreenRegionTable();
void ResetScreenRegions();

// 0, posting nothing, when no region can be had.
ScreenRegion NewEmptyRegion();
bool IsLiveRegion(ScreenRegion region);
// The region's pixels, or nullptr for a handle that is not live.
const os::Region* RegionPixels(ScreenRegion region);
// Sets the region to these pixels (the layers above build regions of other shapes).
void SetRegionPixels(ScreenRegion region, os::Region pixels);

// An empty rect gives the empty region.
void SetRegionToRect(ScreenRegion region, const PixelRect& rect);
void MakeRegionEmpty(ScreenRegion region);
void OffsetRegion(ScreenRegion region, int32_t dh, int32_t dv);
void CopyRegion(ScreenRegion source, ScreenRegion destination);
void UnionRegions(ScreenRegion a, ScreenRegion b, ScreenRegion destination);
void IntersectRegions(ScreenRegion a, ScreenRegion b, ScreenRegion destination);
// a minus b.
void SubtractRegion(ScreenRegion a, ScreenRegion b, ScreenRegion destination);
void XorRegions(ScreenRegion a, ScreenRegion b, ScreenRegion destination);
bool RegionIsEmpty(ScreenRegion region);
// True only for a region that is exactly the rect.
bool RegionEqualsRect(const PixelRect& rect, ScreenRegion region);
bool RegionContainsPoint(PackedPoint point, ScreenRegion region);
// The bounding box pinned into 16 bits; false, with out unchanged, for a dead handle.
bool GetRegionBox(ScreenRegion region, PixelRect* out);

// Records the region's bounding box as the port's clip box and selects a copy of the
// region as the main device context's clip.
void SetClipRegion(ScreenRegion region);
// Copies the selected clip region into the region; with none selected the region is left
// as it was and the answer is false.
bool GetClipRegion(ScreenRegion region);
// Fills with the stock grey, within the device's clip.
void FillRegionGrey(ScreenRegion region);
// Inverts the region's one-pixel outline, within the device's clip; nothing while printing.
void InvertRegionOutline(ScreenRegion region);
// Scrolls the rect (port coordinates) by (dh, dv) within itself.
bool ScrollRectInPort(const PixelRect& rect, int32_t dh, int32_t dv);

// Deletes a system object; of those, regions exist so far.
void DeleteSystemObject(ScreenRegion region);

os::RegionRect RegionRectOf(const PixelRect& rect);
PixelRect PixelRectOf(const os::RegionRect& rect);

}  // namespace korvel
