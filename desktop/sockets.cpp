#include "desktop/sockets.h"

#include "desktop/folder_windows.h"
#include "store/id_lists.h"
#include "store/object_references.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr int32_t kThinFrameStyle = 3;

}  // namespace

bool CreateSocketWindow(CellId object, int32_t) {
  return CreateObjectWindow(object, kSocketKind, {}) &&
         SetProperty(object, kFrameStyleKey, kThinFrameStyle);
}

bool PutObjectInSocket(CellId socket, CellId object) {
  if (socket == object) return false;
  int32_t users = kNoBlock;
  int32_t index = 0;
  if (GetProperty(socket, kUsersListKey, &users) && FindIdInBlock(users, object, &index)) {
    return false;
  }
  return RelinkReference(socket, object, kFirstArgumentKey);
}

}  // namespace korvel
