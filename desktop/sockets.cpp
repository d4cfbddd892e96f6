/*
 * Implements an object that stands in for another: a socket holds one reference, under
 * kFirstArgumentKey, and passes what is asked of it or delivered to it on to the object held
 * there. HeldVariable is the usual way to that reference, and an empty socket answers nothing.
 * Plugging in and removing change the link and then call SocketChanged, so that users and an open
 * window follow. SubstituteSocket and ThrowAwaySocket also move users between the variable and the
 * socket.
 */
#include "desktop/sockets.h"

#include "desktop/corkboards.h"

#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/trash.h"
#include "desktop/user_redirection.h"
#include "desktop/window_popups.h"
#include "foundation/counted_strings.h"
#include "foundation/string_lists.h"
#include "lang/cached_values.h"
#include "lang/formula_names.h"
#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/pixel_rects.h"
#include "platform/raster_drawing.h"
#include "platform/small_icons.h"
#include "platform/text_drawing.h"
#include "platform/window_invalidation.h"
#include "platform/window_port.h"
#include "store/change_propagation.h"
#include "store/current_window.h"
#include "store/dependency_links.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/object_references.h"
#include "store/object_types.h"
#include "store/object_values.h"
#include "store/property_table.h"
#include "store/slot_lists.h"
#include "store/value_delivery.h"

namespace korvel {

namespace {

constexpr int32_t kThinFrameStyle = 3;
constexpr int16_t kPopupTextList = 90;
constexpr int16_t kSocketNamePrefixItem = 16;
constexpr int16_t kDragInItem = 2;
constexpr ColourIndex kSocketFaceColour = 79;
constexpr ColourIndex kSocketEdgeColour = 72;
constexpr int32_t kTextIndent = 5;
constexpr int32_t kBarGap = 10;
constexpr int32_t kBaselineDrop = 4;
constexpr int32_t kFaceInset = 3;

bool HeldVariable(CellId socket, CellId* variable) {
  int32_t held = kNoCell;
  if (!GetProperty(socket, kFirstArgumentKey, &held) || held == kNoCell) return false;
  *variable = held;
  return true;
}

// The answer of a getter that hands back a retained cell, left in the result slot.
void AnswerWithCell(bool (*get)(CellId object, CellId* out), CellId object) {
  CellId cell = kNoCell;
  if (get(object, &cell)) SetResultSlot(cell);
}

PixelRect ContentRect() {
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  return content;
}

PixelRect Inset(PixelRect rect, int32_t by) {
  ShrinkRect(&rect, by, by);
  return rect;
}

void DrawSocketInRender() {
  const CellId socket = GetCurrentWindow();
  const PixelRect content = ContentRect();
  SavedFillColour savedColour;
  SetIconsInverted(false);
  EraseRectToBackground(content);
  const bool colour = IsColourAvailable();
  if (colour) {
    SetFillColour(kSocketFaceColour);
    FillRectWithFillColour(Inset(content, kFaceInset));
  }
  SetFillColour(ForegroundColour());
  CountedString name;
  ObjectNameText(socket, &name);
  const int32_t baseline = (content.top + content.bottom) / 2 + kBaselineDrop;
  const int32_t nameLeft = content.left + kTextIndent;
  DrawPascalText(name, nameLeft, baseline);
  // The bar follows the measured name: with the content's left at 0 and a name 40 pixels wide, the
  // name starts at 5, the bar at 55 and the held name at 60.
  const int32_t barLeft = nameLeft + MeasurePascalText(name) + kBarGap;
  CountedString held;
  CellId variable = kNoCell;
  if (HeldVariable(socket, &variable)) {
    ObjectNameText(variable, &held);
  } else {
    CopyListString(&held, kPopupTextList, kDragInItem);
  }
  DrawPascalText(held, barLeft + kTextIndent, baseline);
  // The ring between the content and the frame is cleared of text that ran over it.
  const PixelRect frame = Inset(content, 1);
  for (const PixelRect& edge : FrameEdges(content)) EraseRectToBackground(edge);
  FrameRectWithFillColour(frame);
  const PixelRect inner = Inset(frame, 1);
  if (colour) SetFillColour(kSocketEdgeColour);
  FrameRectWithFillColour(inner);
  const PixelRect across = Inset(inner, 1);
  // The positions are summed in 32 bits, so a bar pushed far right by a long name is pinned before
  // it goes into the rect.
  FillRectWithFillColour(PixelRect{across.top, PinToShort(barLeft), across.bottom,
                                   PinToShort(barLeft + 2)});
}

}  // namespace

// A socket's window gets no state bytes; what the socket holds is kept in its properties.
bool CreateSocketWindow(CellId object, int32_t) {
  return CreateObjectWindow(object, kSocketKind, {}) &&
         SetProperty(object, kFrameStyleKey, kThinFrameStyle);
}

bool PutObjectInSocket(CellId socket, CellId object) {
  if (socket == object) return false;
  // An object that uses the socket directly can't also be held by it, or each would depend on the
  // other. Longer chains are caught in PlugIntoSocket, before it calls here.
  int32_t users = kNoBlock;
  int32_t index = 0;
  if (GetProperty(socket, kUsersListKey, &users) && FindIdInBlock(users, object, &index)) {
    return false;
  }
  return RelinkReference(socket, object, kFirstArgumentKey);
}

void DrawSocket() { DrawViaOffscreenBuffer(ContentRect(), DrawSocketInRender); }

void AnswerSocketRequest() {
  const CellId socket = CurrentSlotObject();
  CellId variable = kNoCell;
  if (!HeldVariable(socket, &variable)) return;
  // The dependency is recorded on the socket, not on the variable, so plugging in another variable
  // reaches the asker through SocketChanged. An empty socket has returned before this and records
  // nothing.
  RecordValueDependency(socket);
  switch (CurrentRequestMode()) {
    case RequestMode::Name: {
      CountedString name;
      CopyListString(&name, kPopupTextList, kSocketNamePrefixItem);
      CountedString held;
      ObjectNameText(variable, &held);
      AppendCountedString(&name, held);
      ReturnNameText(name);
      break;
    }
    case RequestMode::Data:
      AnswerWithCell(GetObjectData, variable);
      break;
    case RequestMode::Relation:
      AnswerWithCell(RelationOfObject, variable);
      break;
    case RequestMode::Text:
    case RequestMode::Categories:
      RequestOfObject(CurrentRequestMode(), variable);
      break;
  }
}

bool SubstituteSocket(CellId variable) {
  CellId socket = kNoCell;
  if (!NewObjectOfType(kSocketTypeCode, &socket)) return false;
  // The order matters: the variable's users are told while they are still its own, and are moved
  // before the socket is linked. Once linked, the socket is itself a user of the variable and must
  // not be redirected to itself.
  PropagateAllChanges(variable);
  RedirectUsers(socket, variable);
  if (!PutObjectInSocket(socket, variable)) {
    // The users must not be left on a socket that stands for nothing.
    RedirectUsers(variable, socket);
    QueueObjectForDiscard(socket);
    return false;
  }
  PutWindowIntoCorkboard(socket);
  return true;
}

void SubstituteSocketCommand() {
  // The result is dropped, so one icon that fails doesn't stop the rest.
  ForEachSelectedIcon([](CellId icon) { SubstituteSocket(icon); });
}

void DeliverToSocket() {
  CellId variable = kNoCell;
  if (HeldVariable(GetCurrentWindow(), &variable)) DeliverValueToObject(variable);
}

// Only the socket's cached values go; the link is the same, so neither propagation nor a redraw is
// started here.
void SocketDataChanged(CellId socket) { FlushCachedValues(socket); }

void SocketChanged(CellId socket) {
  InvalidateAllContexts(socket);
  PropagateAllChanges(socket);
  if (ObjectHasWindow(socket)) RunInObjectWindow(socket, InvalidateCurrentWindowContent);
}

void PlugIntoSocket(CellId variable) {
  const CellId socket = GetCurrentWindow();
  // A variable computed from the socket, however far down, would be computed from itself.
  if (ObjectUsesObject(variable, socket)) return;
  if (PutObjectInSocket(socket, variable)) SocketChanged(socket);
}

void RemoveSocketVariable() {
  const CellId socket = GetCurrentWindow();
  // An empty socket is left alone, so its users aren't told of a change that didn't happen.
  if (!HasProperty(socket, kFirstArgumentKey)) return;
  UnlinkReference(socket, kFirstArgumentKey);
  SocketChanged(socket);
}

void ThrowAwaySocket() {
  const CellId socket = GetCurrentWindow();
  CellId variable = kNoCell;
  // The variable is read first because unlinking drops the reference. RemoveSocketVariable then
  // tells the socket's users while they are still attached, and only afterwards do they move
  // straight to the variable. With an empty socket there is nothing to redirect them to.
  if (HeldVariable(socket, &variable)) {
    RemoveSocketVariable();
    RedirectUsers(variable, socket);
  }
  ThrowAwayObject(socket);
}

}  // namespace korvel
