/*
 * Keeps a table of pixel regions and hands out integer handles to them, then runs region algebra,
 * hit tests, clipping, filling and scrolling on what the handles name. An operation on a handle
 * first turns it into a pointer through Live, which compares the slot's index, live flag and
 * generation. NewEmptyRegion and DeleteSystemObject recycle slots through a queue, and the
 * generation tells one use of a slot from the next. The clip operations also join this table to
 * the device context and to the clip box in the port geometry.
 */
#include "platform/screen_regions.h"

#include "foundation/error_state.h"
#include "platform/device_context.h"
#include "platform/port_geometry.h"

namespace korvel {

namespace {

// Pointers from Live and RegionPixels point into this table's vector, so they hold only until
// NewEmptyRegion grows it or ResetScreenRegions replaces it.
ScreenRegionTable table;

constexpr uint32_t kSlotBits = 16;
constexpr uint32_t kSlotMask = (uint32_t{1} << kSlotBits) - 1;
static_assert(kMaxLiveRegions <= size_t{kSlotMask} + 1, "a slot index fits its 16 bits");

// Handle 0x00020005 means slot 5 in its second use. kNoRegion fails too: it asks for slot 0 with
// generation 0, and a slot handed out has at least 1.
os::Region* Live(ScreenRegion region) {
  const uint32_t index = region & kSlotMask;
  if (index >= table.regions.slots.size()) return nullptr;
  ScreenRegionSlot& slot = table.regions.slots[index];
  if (!slot.live || slot.generation != region >> kSlotBits) return nullptr;
  return &slot.pixels;
}

// The regions of a call, or nullptr after posting the generic error when one is dead.
os::Region* LiveOrPost(ScreenRegion region) {
  os::Region* pixels = Live(region);
  if (pixels == nullptr) PostUnknownSystemError();
  return pixels;
}

// All three handles are resolved before anything is written, and the result is worked out before
// it is assigned, so the destination may be one of the operands.
template <typename Operation>
void CombineInto(ScreenRegion a, ScreenRegion b, ScreenRegion destination, Operation operation) {
  const os::Region* first = Live(a);
  const os::Region* second = Live(b);
  os::Region* target = Live(destination);
  if (first == nullptr || second == nullptr || target == nullptr) {
    PostUnknownSystemError();
    return;
  }
  *target = operation(*first, *second);
}

}  // namespace

os::RegionRect RegionRectOf(const PixelRect& rect) {
  return os::RegionRect{rect.top, rect.left, rect.bottom, rect.right};
}

PixelRect PixelRectOf(const os::RegionRect& rect) {
  return PixelRect{PinToShort(rect.top), PinToShort(rect.left), PinToShort(rect.bottom),
                   PinToShort(rect.right)};
}

const ScreenRegionTable& GetScreenRegionTable() { return table; }
// Generations go as well, so numbering starts over at 0x00010000. Handles from before must be
// dropped, since they can match new regions.
void ResetScreenRegions() { table = ScreenRegionTable{}; }

ScreenRegion NewEmptyRegion() {
  ScreenRegionSlots& regions = table.regions;
  // Below the limit with no free slot, each slot is live, so the index taken next is at most 65535
  // and fits its 16 bits.
  if (regions.liveCount >= kMaxLiveRegions) return kNoRegion;
  uint32_t index = 0;
  if (!regions.freeSlots.empty()) {
    index = regions.freeSlots.front();
    regions.freeSlots.pop_front();
  } else {
    index = static_cast<uint32_t>(regions.slots.size());
    regions.slots.emplace_back();
  }
  ScreenRegionSlot& slot = regions.slots[index];
  // After 65535 the generation goes to 1 and skips 0, or slot 0 would yield a handle equal to
  // kNoRegion.
  slot.generation = static_cast<uint16_t>(slot.generation == kSlotMask ? 1 : slot.generation + 1);
  slot.live = true;
  slot.pixels = os::Region();
  ++regions.liveCount;
  return (uint32_t{slot.generation} << kSlotBits) | index;
}

bool IsLiveRegion(ScreenRegion region) { return Live(region) != nullptr; }

const os::Region* RegionPixels(ScreenRegion region) { return Live(region); }

void SetRegionPixels(ScreenRegion region, os::Region pixels) {
  if (os::Region* target = LiveOrPost(region)) *target = std::move(pixels);
}

void SetRegionToRect(ScreenRegion region, const PixelRect& rect) {
  SetRegionPixels(region, os::Region::FromRect(RegionRectOf(rect)));
}

void MakeRegionEmpty(ScreenRegion region) { SetRegionPixels(region, os::Region()); }

void OffsetRegion(ScreenRegion region, int32_t dh, int32_t dv) {
  if (os::Region* target = LiveOrPost(region)) *target = os::OffsetRegion(*target, dh, dv);
}

void CopyRegion(ScreenRegion source, ScreenRegion destination) {
  const os::Region* from = Live(source);
  os::Region* to = Live(destination);
  if (from == nullptr || to == nullptr) {
    PostUnknownSystemError();
    return;
  }
  *to = *from;
}

void UnionRegions(ScreenRegion a, ScreenRegion b, ScreenRegion destination) {
  CombineInto(a, b, destination, os::UnionRegions);
}

void IntersectRegions(ScreenRegion a, ScreenRegion b, ScreenRegion destination) {
  CombineInto(a, b, destination, os::IntersectRegions);
}

void SubtractRegion(ScreenRegion a, ScreenRegion b, ScreenRegion destination) {
  CombineInto(a, b, destination, os::SubtractRegion);
}

void XorRegions(ScreenRegion a, ScreenRegion b, ScreenRegion destination) {
  CombineInto(a, b, destination, os::XorRegions);
}

bool RegionIsEmpty(ScreenRegion region) {
  // A dead handle answers false here, so false alone does not prove that the region has pixels.
  const os::Region* pixels = LiveOrPost(region);
  return pixels != nullptr && pixels->IsEmpty();
}

bool RegionEqualsRect(const PixelRect& rect, ScreenRegion region) {
  const os::Region* pixels = LiveOrPost(region);
  // The box alone would also match a region with holes or gaps, hence the one-rect test.
  return pixels != nullptr && pixels->IsOneRect() && pixels->BoundingBox() == RegionRectOf(rect);
}

bool RegionContainsPoint(PackedPoint point, ScreenRegion region) {
  const os::Region* pixels = LiveOrPost(region);
  const PixelPoint p = UnpackPoint(point);
  return pixels != nullptr && pixels->Contains(p.h, p.v);
}

bool GetRegionBox(ScreenRegion region, PixelRect* out) {
  const os::Region* pixels = LiveOrPost(region);
  if (pixels == nullptr) return false;
  *out = PixelRectOf(pixels->BoundingBox());
  return true;
}

void SetClipRegion(ScreenRegion region) {
  const os::Region* pixels = LiveOrPost(region);
  if (pixels == nullptr) return;
  // The clip box and the device's clip change together, after the handle is checked, so a dead
  // handle leaves both alone.
  MutablePortGeometry().clipBox = PixelRectOf(pixels->BoundingBox());
  SelectDeviceClip(*pixels);
}

bool GetClipRegion(ScreenRegion region) {
  // Only a dead handle posts an error; a missing clip just answers false.
  os::Region* target = LiveOrPost(region);
  const os::Region* clip = DeviceClip();
  if (target == nullptr || clip == nullptr) return false;
  *target = *clip;
  return true;
}

void FillRegionGrey(ScreenRegion region) {
  if (const os::Region* pixels = LiveOrPost(region)) {
    os::FillRegion(DeviceSurface(), DeviceClip(), *pixels, os::kStockGrey);
  }
}

// Feedback straight on the window has no place in a printed page.
void InvertRegionOutline(ScreenRegion region) {
  if (GetPortGeometry().printingFlag) return;
  if (const os::Region* pixels = LiveOrPost(region)) {
    os::InvertRegionOutline(DeviceSurface(), DeviceClip(), *pixels);
  }
}

bool ScrollRectInPort(const PixelRect& rect, int32_t dh, int32_t dv) {
  const PortGeometry& port = GetPortGeometry();
  // Adding the origin turns port coordinates into window ones: with originH 5, left 3 becomes 8.
  const os::RegionRect r{rect.top + port.originV, rect.left + port.originH,
                         rect.bottom + port.originV, rect.right + port.originH};
  os::ScrollRect(DeviceSurface(), DeviceClip(), r, dh, dv);
  return true;
}

// The generation stays as it is until the slot is reused; the cleared live flag is what makes the
// handle dead. A second delete stops at Live, so a slot is never queued twice and two regions
// never share one.
void DeleteSystemObject(ScreenRegion region) {
  os::Region* pixels = Live(region);
  if (pixels == nullptr) {
    PostUnknownSystemError();
    return;
  }
  *pixels = os::Region();
  const uint32_t index = region & kSlotMask;
  table.regions.slots[index].live = false;
  table.regions.freeSlots.push_back(static_cast<uint16_t>(index));
  --table.regions.liveCount;
}

}  // namespace korvel
