/*
 * Takes an object out of whatever holds it, one holder at a time, until no holder property is
 * left. Folders and owners are handled through the store's own lists, corkboards and slides
 * through upcalls. A failure partway does not restore the holders already left.
 */
#include "store/object_holders.h"

#include <array>

#include "store/document.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/object_events.h"
#include "store/property_table.h"
#include "store/sub_objects.h"

namespace korvel {

namespace {

constexpr PropertyKey kContentsKey = -6;
constexpr PropertyKey kHolderKey = -2;
constexpr PropertyKey kDesktopPositionKey = -107;
constexpr PropertyKey kSlideHolderKey = -98;
constexpr PropertyKey kModelHolderKey = -100;
constexpr PropertyKey kSubObjectOwnerKey = -102;
constexpr PropertyKey kCorkboardHolderKey = -22;

}  // namespace

void LeaveFolder(CellId object, CellId folder) {
  ObjectLeavingFolderHook().Tell(object, folder);
  // A folder id that is no object has no list to edit, but the object's own side is still cleared.
  if (IsObjectCell(folder)) RemoveIdFromProperty(folder, kContentsKey, object);
  RemoveProperty(object, kHolderKey);
  RemoveProperty(object, kDesktopPositionKey);
  SetDrawnIconFlags(object, 0);
  MarkDocumentDirty();
  ObjectLeftFolderHook().Tell(object, folder);
}

bool UnlinkObjectFromHolders(CellId object) {
  if (!IsObjectCell(object)) return false;
  constexpr std::array<PropertyKey, 5> kHolders = {kHolderKey, kSlideHolderKey, kModelHolderKey,
                                                   kSubObjectOwnerKey, kCorkboardHolderKey};
  // Each pass removes the first holder found and searches again; the bound ends the loop if
  // holders keep turning up.
  for (int32_t guard = 0; guard < 64; ++guard) {
    PropertyKey key = 0;
    int32_t holder = kNoCell;
    for (PropertyKey candidate : kHolders) {
      if (GetProperty(object, candidate, &holder)) {
        key = candidate;
        break;
      }
    }
    if (key == 0) return true;
    if (key == kHolderKey) {
      LeaveFolder(object, holder);
    } else if (key == kSubObjectOwnerKey) {
      if (!DetachFromOwner(object, holder)) return false;
      MarkDocumentDirty();
      if (HasProperty(object, kSubObjectOwnerKey)) RemoveProperty(object, kSubObjectOwnerKey);
    } else if (key == kCorkboardHolderKey) {
      if (!CorkboardRemovalUpcall()(object)) return false;
      MarkDocumentDirty();
      // A removal that reports success but leaves the link counts as failed, otherwise the next
      // pass would find the same holder again.
      if (HasProperty(object, kCorkboardHolderKey)) return false;
    } else if (key == kSlideHolderKey) {
      if (!SlideRemovalUpcall()(object, holder)) return false;
      MarkDocumentDirty();
      if (HasProperty(object, kSlideHolderKey)) return false;
    } else {
      return false;
    }
  }
  return false;
}

}  // namespace korvel
