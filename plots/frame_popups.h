#pragma once
// The frame popups of the computed windows. Each group of items has its own builder (the
// update items, the automatic-update item, the comments and main-view items), so that a
// kind's popup takes the groups it offers in its own order; the items run the window popup
// commands of desktop/result_popup_items.

#include <cstdint>

#include "platform/popup_menus.h"

namespace korvel {

// In the mouse-down phase: the arrow cursor, then the popup with its top left at the point
// of the current window (-1, -1: the content's top-left corner); the chosen item runs. In the
// cursor phase only the cursor of the popup part; nothing in the drag phases.
void ShowClickPopup(int32_t h, int32_t v, PopupBuilder builder);
void ShowFramePopup(PopupBuilder builder);

// While the current window's update state is not 0: "Update This Window" and "Redo in New
// Window".
void AddUpdatePopupItems();
// "Turn Off Automatic Update" while it is on, else "Turn On Automatic Update".
void AddAutoUpdatePopupItem();
// Of the window's container (the window itself when it has none): "Show Comments" when it
// has comments other than this window, "Make Comments" when it has none; then "Make Main
// View" unless the window is what opening the container's icon opens.
void AddCommentAndMainViewPopupItems();

// The variable window's FrameClick: the update items, the automatic-update item for a
// numbers view only (an edited variable has no computation to update), then the comments
// and main-view items.
void VariableWindowFrameClick();
// The layout's FrameClick: the comments and main-view items, then Lock or Unlock Layout.
void ShowLayoutPopup();

}  // namespace korvel
