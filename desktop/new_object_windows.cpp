/*
 * Pairs each way of making an object with the step that files it and queues its update, so a
 * failed creation returns false with nothing queued.
 */
#include "desktop/new_object_windows.h"

#include "desktop/folder_windows.h"

namespace korvel {

bool OpenNewObjectWithArgument(ObjectTypeCode code, CellId argument, CellId selector) {
  CellId object = kNoCell;
  if (!NewObjectWithArgument(code, argument, selector, &object)) return false;
  // The result tells of the creation alone; nothing from the placing is reported to the caller.
  PlaceAndQueueNewObject(object);
  return true;
}

bool OpenNewObjectWithTwoArguments(ObjectTypeCode code, CellId first, CellId second,
                                   CellId selector) {
  CellId object = kNoCell;
  if (!NewObjectWithTwoArguments(code, first, second, selector, &object)) return false;
  PlaceAndQueueNewObject(object);
  return true;
}

bool OpenNewObjectWithList(ObjectTypeCode code, BlockId list, CellId selector) {
  CellId object = kNoCell;
  if (!NewObjectWithList(code, list, selector, &object)) return false;
  PlaceAndQueueNewObject(object);
  return true;
}

}  // namespace korvel
