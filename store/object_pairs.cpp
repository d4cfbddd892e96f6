/*
 * Keeps two-way links between objects in step by writing a property on both ends and removing both
 * on unlinking. Container membership differs from the fixed pairs: the container's side is an id
 * list, so many objects can share one container, and linking reports failure.
 */
#include "store/object_pairs.h"

#include "store/id_lists.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr PropertyKey kContentsListKey = -38;

void LinkPair(CellId a, PropertyKey keyOnA, CellId b, PropertyKey keyOnB) {
  SetProperty(b, keyOnB, a);
  SetProperty(a, keyOnA, b);
}

void UnlinkPair(CellId a, PropertyKey keyOnA, CellId b, PropertyKey keyOnB) {
  RemoveProperty(a, keyOnA);
  RemoveProperty(b, keyOnB);
}

}  // namespace

bool LinkIntoContainer(CellId container, CellId object) {
  if (!IsObjectCell(container) || !IsObjectCell(object)) return false;
  if (!AddIdToProperty(container, kContentsListKey, object)) return false;
  if (SetProperty(object, kContainerKey, container)) return true;
  // Without its back link the object must not stay listed, so the entry added above is taken out
  // and failure leaves neither side linked.
  RemoveIdFromProperty(container, kContentsListKey, object);
  return false;
}

void UnlinkFromContainer(CellId container, CellId object) {
  RemoveIdFromProperty(container, kContentsListKey, object);
  RemoveProperty(object, kContainerKey);
  int32_t mainView = kNoCell;
  // A main view that names another object is left alone.
  if (GetProperty(container, kBoundObjectKey, &mainView) && mainView == object) {
    RemoveProperty(container, kBoundObjectKey);
  }
}

void LinkPair25(CellId a, CellId b) { LinkPair(a, -29, b, -25); }
void UnlinkPair25(CellId a, CellId b) { UnlinkPair(a, -29, b, -25); }
void LinkPair16(CellId a, CellId b) { LinkPair(a, kDisplayedByKey, b, -16); }
void UnlinkPair16(CellId a, CellId b) { UnlinkPair(a, kDisplayedByKey, b, -16); }
void LinkPair31(CellId a, CellId b) { LinkPair(a, -32, b, -31); }
void UnlinkPair31(CellId a, CellId b) { UnlinkPair(a, -32, b, -31); }

}  // namespace korvel
