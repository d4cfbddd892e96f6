#pragma once
// Pictures: the program's own image format, kept in blocks of the block store so that they
// live in the datafile. A 16-byte header of big-endian 16-bit words (tag 0xFFFF, kind
// 0x58E1, variant 0, row bytes, then the frame's top, left, bottom and right), then the rows
// from the top, each a multiple of 4 bytes: a colour index 0-91 per pixel, or 255 for
// transparent (the bytes past the width too). Converting an outside image turns white into
// transparent.

#include <cstdint>
#include <span>

#include "foundation/handles.h"
#include "foundation/pixel_geometry.h"
#include "store/block_store.h"

namespace korvel {

inline constexpr int32_t kPictureHeaderBytes = 16;
inline constexpr uint16_t kPictureTag = 0xFFFF;
inline constexpr uint16_t kPictureKind = 0x58E1;
inline constexpr uint8_t kTransparentPixel = 255;
// The largest side a render allows: an image past it is not converted.
inline constexpr int32_t kLargestPictureSide = 16384;

struct PictureHeader {
  uint16_t tag = 0;
  uint16_t kind = 0;
  uint16_t variant = 0;
  uint16_t rowBytes = 0;
  PixelRect frame;
};

// A picture's row bytes: the width rounded up to a multiple of 4.
int32_t PictureRowBytes(int32_t width);
// The header, when the block holds at least 16 bytes beginning with the tag and the kind.
bool ReadPictureHeader(BlockId picture, PictureHeader* out);
// The frame of a picture; false when the block is none.
bool GetPictureBounds(BlockId picture, PixelRect* frame);
// The picture centred in the rect (port coordinates), into the frame buffer when drawing
// goes there (transparent pixels leave it as it was), else straight onto the device
// (transparent pixels white). A picture of another variant, or whose header does not
// describe its block, draws nothing.
void DrawPicture(const PixelRect& rect, BlockId picture);
// Whether the picture's header describes a drawable picture that its block holds whole.
bool IsDrawablePicture(BlockId picture);

// An outside image: width x height pixels, rows from the top, 0x00RRGGBB each, and an alpha
// byte per pixel when there is one (below 128 is transparent).
struct ImageView {
  int32_t width = 0;
  int32_t height = 0;
  std::span<const uint32_t> rgb;
  std::span<const uint8_t> alpha;
};
// The image as a new picture of frame {0, 0, height, width}, each pixel the nearest of the 92
// colours, white transparent. False, nothing made, for an image of no pixels, one past the
// largest side, one whose pixels are short, or when the block cannot be made.
bool BitmapToPicture(const ImageView& image, BlockId* out);
// The same picture in a handle of its own, which the caller owns.
bool BitmapToPictureHandle(const ImageView& image, MemHandle* out);
// A picture of the frame from width x height unpadded pixel bytes in the block; false when
// the block holds fewer.
bool PictureFromPixels(BlockId* out, const PixelRect& frame, BlockId pixels);
// Always false, writing nothing: a picture is left alone, any other block is made writable
// (giving up its disk copy), so that callers that would replace it keep their own.
bool PreparePictureHandle(BlockId block, BlockId* converted);

// routine(argument) rendered over the rect into a new picture in a handle the caller owns;
// false, nothing made, when the render or the conversion fails.
using PictureDrawRoutine = void (*)(void* argument);
bool RenderToPicture(const PixelRect& rect, void* argument, PictureDrawRoutine routine,
                     MemHandle* out);
// The picture drawn over its frame into a new bitmap; false for a block that is no picture.
struct IndexedBitmap;
bool PictureToBitmap(BlockId picture, IndexedBitmap* out);

void ResetPictureState();

}  // namespace korvel
