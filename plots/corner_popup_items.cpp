/*
 * Builds the shared opening of a corner popup; the call order is the item order.
 */
#include "plots/corner_popup_items.h"

#include "plots/frame_popups.h"

namespace korvel {

void AddCommonCornerItems() {
  AddUpdatePopupItems();
  AddAutoUpdatePopupItem();
  AddCommentAndMainViewPopupItems();
}

}  // namespace korvel
