#pragma once
// The desktop (kind 10) and folder windows (kind 11): their contents drawn, a folder window
// opened and closed (its scratch record, the drawn words of its icons, its scroll bar), its
// content resized, and where an object's icon is shown on the screen. A folder's scratch
// record: byte 0 scroll-bar refresh asked, byte 1 contents changed, then the 32-bit scroll
// position in units of 10 pixels.

#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr int32_t kFolderScratchBytes = 8;

// The icon windows' own state: the icon whose name is being edited (-1 none) and the window
// whose field edits it, and where an icon drag took hold (the grab offset, icon position less
// mouse point) and began (the window, -1 none).
struct IconWindowState {
  CellId renamingIcon = kNoCell;
  CellId renamingWindow = kNoCell;
  PixelPoint dragGrab{};
  CellId dragWindow = kNoCell;
};
const IconWindowState& GetIconWindowState();
IconWindowState& MutableIconWindowState();
void ResetIconWindowState();

// An icon shown as its flag word is now (the word copied into its drawn word), or shown
// no more (no drawn word, and no place on the desktop).
void CopyFlagsIntoDrawnWord(int32_t id);
void ForgetDrawnWord(int32_t id);
// The kinds' deactivation: the name editing ends; a folder's scroll bar draws inactive.
void DeactivateDesktop();
void DeactivateFolderWindow();
// The bottom strip of a folder window that holds its scroll bar and no icons.
inline constexpr int32_t kFolderBarStrip = 14;

// The folder window's scroll range, in units of 10 pixels, for the count of icons and the
// content's width.
int32_t FolderScrollRange(int32_t count, int32_t width);
// The first list position drawn for an update area starting at the left, scrolled by s.
int32_t FirstFolderCellDrawn(int32_t updateLeft, int32_t scroll);

// The kinds' DrawContent: the update area is the port's clip box.
void DrawDesktop();
void DrawFolderContent();
// The folder's open and close hook (the open byte inverted to accept).
void OpenCloseFolderWindow(uint8_t* open);
// The folder's ContentResized: the scroll bar follows the bottom edge, its range the width.
void FolderContentResized(const PixelRect& localRect);

// The folder scrolled by the units, within 0 and its range; the icons above the bar are
// drawn again and the bar follows.
void ScrollFolderBy(int32_t units);
// The bar's steps: the arrows 2 units, the page areas the width / 10 - 1; and a thumb
// dragged to the bar's value.
void FolderStepScroll(bool forward, bool page);
void FolderScrollToValue(bool vertical);

// The selector's (role 0) or group's (role 1) box: its title and the role object's name on
// white, or, with the button on, on black.
void DrawRoleBox(int32_t role, bool on, const PixelRect& box);

// Where the object's icon, or that of its nearest holder up the holder chain, is shown in
// an open icon window, in main-window coordinates; false when none is.
bool ShownIconRect(CellId object, PixelRect* out);

}  // namespace korvel
