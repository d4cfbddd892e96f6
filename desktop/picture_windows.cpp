/*
 * Creates, fills and draws windows that show one picture. Property -132 acts as a cache in front
 * of the name in -110: EnsurePicture uses the stored block if there is one, even an unusable one,
 * and otherwise loads by name. Changing the name or refreshing therefore works by dropping the
 * block and invalidating the window, and the next redraw does the loading. Drawing and the picture
 * and name accessors act on the current window, so it must be set before they are called.
 */
#include "desktop/picture_windows.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "desktop/corkboards.h"
#include "desktop/folder_windows.h"
#include "platform/cursors.h"
#include "platform/desktop_icon_area.h"
#include "platform/frame_buffer.h"
#include "platform/library_pictures.h"
#include "platform/modal_dialogs.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/pictures.h"
#include "platform/pixel_rects.h"
#include "platform/popup_menus.h"
#include "platform/raster_drawing.h"
#include "platform/scrap.h"
#include "platform/shell_dialogs.h"
#include "platform/shell_state.h"
#include "platform/small_icons.h"
#include "platform/window_invalidation.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "desktop/drop_hilite.h"
#include "store/block_properties.h"
#include "store/current_window.h"
#include "store/object_types.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr PropertyKey kPictureKey = -132;
constexpr PropertyKey kLibraryNameKey = -110;
constexpr int32_t kThinFrameStyle = 3;
// Twice kWindowMargin, so that a picture cut to the area less this, plus the margin on both sides,
// just fills the area.
constexpr int32_t kAreaAllowance = 8;
constexpr int32_t kWindowMargin = 4;

CountedString Text(std::string_view text) {
  CountedString out;
  CountedFromBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), &out);
  return out;
}

// True for an empty block as well; whether it can be drawn is left to the caller.
bool PictureBlockOf(CellId object, BlockId* out) {
  int32_t block = kNoBlock;
  if (!GetProperty(object, kPictureKey, &block)) return false;
  *out = block;
  return true;
}

// A frame with a diagonal cross, inset by one pixel. If either content side is 2 or less nothing
// is drawn, and if the shorter one is 3 or 4 the frame comes without the cross. Content of 20 by
// 20 at the origin gives a frame from 1 to 19 and diagonals between 2 and 17.
void DrawEmptyPictureMark(const PixelRect& content) {
  const PixelRect frame{PinToShort(content.top + 1), PinToShort(content.left + 1),
                        PinToShort(content.bottom - 1), PinToShort(content.right - 1)};
  if (frame.bottom <= frame.top || frame.right <= frame.left) return;
  FrameRectWithFillColour(frame);
  const int16_t top = PinToShort(frame.top + 1);
  const int16_t left = PinToShort(frame.left + 1);
  const int16_t bottom = PinToShort(frame.bottom - 2);
  const int16_t right = PinToShort(frame.right - 2);
  if (bottom < top || right < left) return;
  DrawLineSegment(left, top, right, bottom);
  DrawLineSegment(right, top, left, bottom);
}

// Passed to DrawViaOffscreenBuffer as a callback without arguments, so it asks the window for the
// content rectangle again. Through EnsurePicture it may load from the Library in the middle of a
// redraw.
void DrawPictureInRender() {
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  EraseRectToBackground(content);
  BlockId picture = kNoBlock;
  if (EnsurePicture(&picture)) {
    DrawPicture(content, picture);
    return;
  }
  DrawEmptyPictureMark(content);
}

}  // namespace

bool CreatePictureWindow(CellId object, int32_t) {
  return CreateObjectWindow(object, kPictureWindowKind, {}) &&
         SetProperty(object, kFrameStyleKey, kThinFrameStyle);
}

// The block handed out belongs to the window's property, so callers must not free it. The result
// has to be tested, not the block: a loaded block that is not drawable is still written to the
// output.
bool EnsurePicture(BlockId* out) {
  const CellId window = GetCurrentWindow();
  if (!IsObjectCell(window)) return false;
  BlockId picture = kNoBlock;
  // A stored block settles the answer, drawable or not; the name is not consulted.
  if (PictureBlockOf(window, &picture)) {
    if (!IsDrawablePicture(picture)) return false;
    *out = picture;
    return true;
  }
  CountedString name;
  if (!GetLibraryName(&name)) return false;
  BlockId loaded = kNoBlock;
  if (LoadLibraryPicture(name, &loaded)) {
    if (!AddProperty(window, kPictureKey, loaded)) {
      FreeBlockIfAny(loaded);
      return false;
    }
    *out = loaded;
    return IsDrawablePicture(loaded);
  }
  // The empty block keeps later redraws from loading again until a refresh.
  BlockId empty = kNoBlock;
  if (NewEmptyBlock(&empty) && !AddProperty(window, kPictureKey, empty)) FreeBlockIfAny(empty);
  return false;
}

bool GetLibraryName(CountedString* out) {
  ClearCountedString(out);
  int32_t count = 0;
  uint8_t bytes[sizeof(CountedString)] = {};
  if (!ReadBlockProperty(GetCurrentWindow(), kLibraryNameKey, bytes, sizeof bytes, &count) ||
      count < 1) {
    return false;
  }
  // The length byte is held to the bytes actually read: a length of 200 in a 6-byte property is
  // cut to 5.
  const int32_t length = std::min<int32_t>(bytes[0], count - 1);
  CountedFromBytes(std::span<const uint8_t>(bytes + 1, static_cast<size_t>(length)), out);
  return CountedLength(*out) > 0;
}

void SetPicture(BlockId block) {
  const CellId window = GetCurrentWindow();
  FreeBlockProperty(window, kPictureKey);
  if (!AddProperty(window, kPictureKey, block)) FreeBlockIfAny(block);
  // A leftover name would let a later RefreshPicture replace this picture with the Library one.
  FreeBlockProperty(window, kLibraryNameKey);
  InvalidateCurrentWindowContent();
}

void PastePicture() {
  BlockId picture = kNoBlock;
  if (CopyPictureScrap(&picture)) SetPicture(picture);
}

void RefreshPicture() {
  // With no Library name there is nothing to load again, and the window falls back to the empty
  // mark.
  FreeBlockProperty(GetCurrentWindow(), kPictureKey);
  InvalidateCurrentWindowContent();
}

void SetLibraryName(const CountedString& name) {
  CountedString stored;
  const bool has = GetLibraryName(&stored);
  // The same name again keeps the stored block, even one that marks a failed load; trying again
  // takes RefreshPicture.
  if (has && CompareCountedStrings(stored, name) == 0) return;
  const CellId window = GetCurrentWindow();
  FreeBlockProperty(window, kLibraryNameKey);
  if (CountedLength(name) > 0) {
    WriteBlockProperty(window, kLibraryNameKey, std::span(name.bytes),
                       CountedLength(name) + 1);
  }
  RefreshPicture();
}

void ChooseLibraryPicture() {
  CountedString name;
  // The result can be ignored: on failure the name has been cleared, and the prompt starts out
  // empty.
  GetLibraryName(&name);
  if (AskForTextWithPrompt(&name, Text("Library picture name:"))) SetLibraryName(name);
}

void NewPicture() {
  CellId picture = kNoCell;
  if (NewObjectOfType(kPictureTypeCode, &picture)) PutWindowIntoCorkboard(picture);
}

bool NewPictureFromPicture(BlockId picture, CellId* out) {
  PixelRect frame;
  PixelRect area;
  GetDesktopIconArea(&area);
  if (!GetPictureBounds(picture, &frame)) {
    FreeBlockIfAny(picture);
    return false;
  }
  // In an area 400 wide, a picture 600 wide is cut to 392, and its window, 4 wider on both sides,
  // comes to 400. The inner max keeps the upper bound from falling below 0, since std::clamp needs
  // its bounds in order.
  const int32_t width = std::clamp<int32_t>(frame.right - frame.left, 0,
                                            std::max(0, area.right - area.left - kAreaAllowance));
  const int32_t height = std::clamp<int32_t>(
      frame.bottom - frame.top, 0, std::max(0, area.bottom - area.top - kAreaAllowance));
  const PixelRect box{0, 0, PinToShort(height), PinToShort(width)};
  const PixelPoint at = AlertPosition(box, area, 0);
  const PixelRect rect{PinToShort(at.v - kWindowMargin), PinToShort(at.h - kWindowMargin),
                       PinToShort(at.v + height + kWindowMargin),
                       PinToShort(at.h + width + kWindowMargin)};
  PixelRect saved;
  // The rectangle for new windows is a shared setting, borrowed for this one creation and put back
  // before the result is looked at, so that a failure restores it too.
  GetNewPlotWindowRect(&saved);
  SetNewPlotWindowRect(rect);
  CellId object = kNoCell;
  const bool made = NewObjectOfType(kPictureTypeCode, &object);
  SetNewPlotWindowRect(saved);
  // The block becomes the window's once AddProperty succeeds; a failure up to that point frees it
  // here, so the caller must not.
  if (!made || !AddProperty(object, kPictureKey, picture)) {
    FreeBlockIfAny(picture);
    return false;
  }
  PutWindowIntoCorkboard(object);
  *out = object;
  return true;
}

void DrawPictureWindow() {
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  DrawViaOffscreenBuffer(content, DrawPictureInRender);
}



// Hands out a copy, so the window keeps its own block. A Library picture not yet loaded is loaded
// first.
bool PictureWindowToPicture(MemHandle* picture) {
  BlockId block = kNoBlock;
  return EnsurePicture(&block) && CopyBlockToHandle(block, picture);
}

}  // namespace korvel
