#include "platform/pictures.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "foundation/colour_table.h"
#include "foundation/handles.h"
#include "os/surface.h"
#include "platform/colour_positions.h"
#include "platform/colours.h"
#include "platform/device_context.h"
#include "platform/frame_buffer.h"
#include "platform/graphics_state.h"
#include "platform/port_geometry.h"
#include "platform/raster_kernels.h"
#include "platform/raster_target.h"
#include "store/block_content.h"

namespace korvel {

namespace {

constexpr int32_t kFirstTransparentByte = 128;

uint16_t BigEndianWord(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

void PutBigEndianWord(std::span<uint8_t> bytes, size_t at, int32_t value) {
  bytes[at] = static_cast<uint8_t>((value >> 8) & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

void PutHeader(std::span<uint8_t> bytes, int32_t rowBytes, const PixelRect& frame) {
  PutBigEndianWord(bytes, 0, kPictureTag);
  PutBigEndianWord(bytes, 2, kPictureKind);
  PutBigEndianWord(bytes, 4, 0);
  PutBigEndianWord(bytes, 6, rowBytes);
  PutBigEndianWord(bytes, 8, frame.top);
  PutBigEndianWord(bytes, 10, frame.left);
  PutBigEndianWord(bytes, 12, frame.bottom);
  PutBigEndianWord(bytes, 14, frame.right);
}

int32_t FrameWidth(const PixelRect& frame) { return int32_t{frame.right} - frame.left; }
int32_t FrameHeight(const PixelRect& frame) { return int32_t{frame.bottom} - frame.top; }

// The block size of a picture of the frame, or -1 when it is empty or too large for a block.
int64_t PictureBlockSize(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || width > kLargestPictureSide || height > kLargestPictureSide) {
    return -1;
  }
  const int64_t size = kPictureHeaderBytes + int64_t{height} * PictureRowBytes(width);
  return size > std::numeric_limits<int32_t>::max() ? -1 : size;
}

// A new block of the size; the caller writes it whole.
bool NewPictureBlock(int64_t size, BlockId* out) {
  return size > 0 && NewBlock(static_cast<int32_t>(size), out);
}


// Into the frame buffer: each byte below 128 as the pixel of its colour index; bytes 92-127,
// which no colour has, as the kernels draw such indices.
void DrawIntoFrameBuffer(std::span<const uint8_t> rows, int32_t rowBytes, int32_t width,
                         int32_t height, int32_t left, int32_t top) {
  RasterTarget target;
  if (!CurrentRasterTarget(&target)) return;
  const int32_t v0 = std::max(top, target.clipTop);
  const int32_t v1 = std::min(top + height, target.clipBottom);
  const int32_t h0 = std::max(left, target.clipLeft);
  const int32_t h1 = std::min(left + width, target.clipRight);
  if (v0 >= v1 || h0 >= h1) return;
  if (target.depthCode == 3) {
    std::array<uint8_t, kFirstTransparentByte> pixels{};
    for (int32_t index = 0; index < kFirstTransparentByte; ++index) {
      pixels[static_cast<size_t>(index)] = static_cast<uint8_t>(PixelOfColour(index));
    }
    for (int32_t v = v0; v < v1; ++v) {
      const uint8_t* source = rows.data() + static_cast<size_t>(v - top) * rowBytes + (h0 - left);
      uint8_t* line = target.base + target.Offset(h0, v);
      for (int32_t i = 0; i < h1 - h0; ++i) {
        const uint8_t byte = source[i];
        if (byte < kFirstTransparentByte) line[i] = pixels[byte];
      }
    }
    return;
  }
  GraphicsState& state = MutableGraphicsState();
  const ColourIndex saved = state.fillColour;
  for (int32_t v = v0; v < v1; ++v) {
    const uint8_t* source = rows.data() + static_cast<size_t>(v - top) * rowBytes;
    for (int32_t h = h0; h < h1; ++h) {
      const uint8_t byte = source[h - left];
      if (byte >= kFirstTransparentByte) continue;
      SetFillColour(byte);
      UpdateFillPixel();
      DrawPixelRun(target.depthCode, state.cachedFillPixel, target.Offset(h, v), 1, 1,
                   target.base);
    }
  }
  SetFillColour(saved);
  UpdateFillPixel();
}

// Straight onto the device: the colours, white for transparent bytes, and bytes 92-127 as a
// pixel of value 0 shows.
void DrawOntoDevice(std::span<const uint8_t> rows, int32_t rowBytes, int32_t width,
                    int32_t height, int32_t left, int32_t top) {
  std::array<uint32_t, 256> colours{};
  const std::vector<uint32_t> indexColours = ColourIndexRgbs();
  std::copy(indexColours.begin(), indexColours.end(), colours.begin());
  const GraphicsState& state = GetGraphicsState();
  const uint32_t pixelZero = state.dibColourCount > 0 ? state.dibColours[0] : ColourTableRgb(0);
  std::fill(colours.begin() + kColourIndexCount, colours.begin() + kFirstTransparentByte,
            pixelZero);
  std::fill(colours.begin() + kFirstTransparentByte, colours.end(), 0xFFFFFFu);
  os::PixelBuffer source;
  source.bytes = rows;
  source.rowBytes = rowBytes;
  source.width = width;
  source.height = height;
  source.bitsPerPixel = 8;
  const PortGeometry& port = GetPortGeometry();
  const int32_t deviceLeft = left + port.originH;
  const int32_t deviceTop = top + port.originV;
  os::BlitPixels(DeviceSurface(), DeviceClip(), source, colours,
                 os::RegionRect{deviceTop, deviceLeft, deviceTop + height, deviceLeft + width}, 0,
                 0);
}

}  // namespace

int32_t PictureRowBytes(int32_t width) { return (width + 3) & ~3; }

bool ReadPictureHeader(BlockId picture, PictureHeader* out) {
  if (!HoldsBlock(picture) || BlockSize(picture) < kPictureHeaderBytes) return false;
  std::array<uint8_t, kPictureHeaderBytes> bytes{};
  if (!ReadBlockBytes(bytes, picture, 0, kPictureHeaderBytes)) return false;
  PictureHeader header;
  header.tag = BigEndianWord(bytes, 0);
  header.kind = BigEndianWord(bytes, 2);
  if (header.tag != kPictureTag || header.kind != kPictureKind) return false;
  header.variant = BigEndianWord(bytes, 4);
  header.rowBytes = BigEndianWord(bytes, 6);
  header.frame = PixelRect{static_cast<int16_t>(BigEndianWord(bytes, 8)),
                           static_cast<int16_t>(BigEndianWord(bytes, 10)),
                           static_cast<int16_t>(BigEndianWord(bytes, 12)),
                           static_cast<int16_t>(BigEndianWord(bytes, 14))};
  *out = header;
  return true;
}

bool GetPictureBounds(BlockId picture, PixelRect* frame) {
  PictureHeader header;
  if (!ReadPictureHeader(picture, &header)) return false;
  *frame = header.frame;
  return true;
}

bool IsDrawablePicture(BlockId picture) {
  PictureHeader header;
  if (!ReadPictureHeader(picture, &header) || header.variant != 0) return false;
  const int32_t width = FrameWidth(header.frame);
  const int32_t height = FrameHeight(header.frame);
  if (width <= 0 || height <= 0 || header.rowBytes < width) return false;
  return BlockSize(picture) >= kPictureHeaderBytes + int64_t{height} * header.rowBytes;
}

void DrawPicture(const PixelRect& rect, BlockId picture) {
  if (!IsDrawablePicture(picture)) return;
  PictureHeader header;
  ReadPictureHeader(picture, &header);
  const int32_t width = FrameWidth(header.frame);
  const int32_t height = FrameHeight(header.frame);
  const int32_t left = rect.left + (FrameWidth(rect) - width) / 2;
  const int32_t top = rect.top + (FrameHeight(rect) - height) / 2;
  const LockedBlock locked(picture, LockedBlock::Access::Read);
  if (!locked.ok()) return;
  const std::span<const uint8_t> rows = locked.bytes().subspan(
      kPictureHeaderBytes, static_cast<size_t>(height) * header.rowBytes);
  if (InFrameBufferMode()) {
    DrawIntoFrameBuffer(rows, header.rowBytes, width, height, left, top);
  } else {
    DrawOntoDevice(rows, header.rowBytes, width, height, left, top);
  }
}

bool BitmapToPictureHandle(const ImageView& image, MemHandle* out) {
  *out = kNoMemHandle;
  const int64_t size = PictureBlockSize(image.width, image.height);
  if (size < 0) return false;
  const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  if (image.rgb.size() < pixels || (!image.alpha.empty() && image.alpha.size() < pixels)) {
    return false;
  }
  MemHandle handle = kNoMemHandle;
  if (!AllocMemHandle(static_cast<int32_t>(size), &handle)) return false;
  const std::span<uint8_t> bytes = MemHandleBytes(handle);
  const int32_t rowBytes = PictureRowBytes(image.width);
  PutHeader(bytes, rowBytes,
            PixelRect{0, 0, static_cast<int16_t>(image.height), static_cast<int16_t>(image.width)});
  std::fill(bytes.begin() + kPictureHeaderBytes, bytes.end(), kTransparentPixel);
  const std::vector<uint32_t> colours = ColourIndexRgbs();
  ColourPositions nearest(colours);
  for (int32_t v = 0; v < image.height; ++v) {
    uint8_t* row = bytes.data() + kPictureHeaderBytes + static_cast<size_t>(v) * rowBytes;
    const size_t first = static_cast<size_t>(v) * static_cast<size_t>(image.width);
    for (int32_t h = 0; h < image.width; ++h) {
      const size_t at = first + static_cast<size_t>(h);
      if (!image.alpha.empty() && image.alpha[at] < 128) continue;
      const uint8_t index = nearest.Of(image.rgb[at]);
      if (index != kWhite) row[h] = index;
    }
  }
  *out = handle;
  return true;
}

bool BitmapToPicture(const ImageView& image, BlockId* out) {
  *out = kNoBlock;
  MemHandle handle = kNoMemHandle;
  if (!BitmapToPictureHandle(image, &handle)) return false;
  if (AdoptHandleAsBlock(handle, out)) return true;
  FreeMemHandle(handle);
  *out = kNoBlock;
  return false;
}

bool PictureFromPixels(BlockId* out, const PixelRect& frame, BlockId pixels) {
  *out = kNoBlock;
  const int32_t width = FrameWidth(frame);
  const int32_t height = FrameHeight(frame);
  const int64_t size = PictureBlockSize(width, height);
  if (size < 0 || !HoldsBlock(pixels) || BlockSize(pixels) < int64_t{width} * height) return false;
  BlockId block = kNoBlock;
  if (!NewPictureBlock(size, &block)) return false;
  bool written = false;
  {
    const LockedBlock target(block, LockedBlock::Access::Write);
    const LockedBlock source(pixels, LockedBlock::Access::Read);
    if (target.ok() && source.ok()) {
      const std::span<uint8_t> bytes = target.bytes();
      const int32_t rowBytes = PictureRowBytes(width);
      PutHeader(bytes, rowBytes, frame);
      for (int32_t v = 0; v < height; ++v) {
        uint8_t* row = bytes.data() + kPictureHeaderBytes + static_cast<size_t>(v) * rowBytes;
        const uint8_t* from = source.bytes().data() + static_cast<size_t>(v) * width;
        std::copy(from, from + width, row);
        std::fill(row + width, row + rowBytes, kTransparentPixel);
      }
      written = true;
    }
  }
  if (!written) {
    FreeBlock(block);
    return false;
  }
  *out = block;
  return true;
}

bool PreparePictureHandle(BlockId block, BlockId* /*converted*/) {
  PictureHeader header;
  if (!ReadPictureHeader(block, &header) && HoldsBlock(block)) {
    const LockedBlock writable(block, LockedBlock::Access::Write);
  }
  return false;
}

bool RenderToPicture(const PixelRect& rect, void* argument, PictureDrawRoutine routine,
                     MemHandle* out) {
  *out = kNoMemHandle;
  IndexedBitmap bitmap;
  if (!RenderToBitmap(rect, argument, routine, &bitmap)) return false;
  const std::vector<uint32_t> rgb = IndexedBitmapRgb(bitmap);
  return BitmapToPictureHandle(ImageView{bitmap.width, bitmap.height, rgb, {}}, out);
}

namespace {

void DrawArgumentPictureInPortRect(void* argument) {
  DrawPicture(GetPortGeometry().portRect, *static_cast<const BlockId*>(argument));
}

}  // namespace

bool PictureToBitmap(BlockId picture, IndexedBitmap* out) {
  PixelRect frame;
  if (!GetPictureBounds(picture, &frame)) return false;
  return RenderToBitmap(frame, &picture, DrawArgumentPictureInPortRect, out);
}

void ResetPictureState() {}

}  // namespace korvel
