#pragma once
// Popup menus: a caller passes a builder, which appends items (each with a text and, in a
// popup that runs routines, the routine its choice runs) and submenus; the popup opens at a
// point of the current window, and its choice either runs the item's routine or answers the
// chosen index. Popups nest: a builder may build submenus and a routine chosen may open
// another popup, so the state being built is saved and restored around each.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "foundation/handles.h"
#include "foundation/hooks.h"
#include "foundation/pixel_geometry.h"

namespace korvel {

inline constexpr uint16_t kTopLevelPopupMenu = 238;
inline constexpr uint16_t kFirstPopupSubmenu = 239;
inline constexpr uint16_t kLastPopupSubmenu = 243;
// An item's command id is menu * 32 + item, so a popup holds items 1 to 31.
inline constexpr uint16_t kMaxPopupItems = 31;
inline constexpr int32_t kPopupItemHeight = 17;

using PopupBuilder = void (*)();
using PopupRoutine = void (*)();

struct PopupState {
  int32_t menu = -1;                   // the menu being built, or none
  MemHandle routines = kNoMemHandle;   // one routine number per item (0 none) in a RunPopup
  uint16_t itemCounter = 0;            // the last item's number; separators count
  uint16_t menuNumber = 0;             // 238, or 239 to 243 for the submenus
};

const PopupState& GetPopupState();
void ResetPopupMenuState();

// What the submenus' choices reach: a routine by submenu (239 to 243) taking the chosen
// item's index, and the smoother submenu's title.
using PopupChoiceRoutine = void (*)(int32_t index);
using PopupTitleRoutine = void (*)(CountedString* title);
struct PopupSubmenuRoutines {
  KindTable<PopupChoiceRoutine, kLastPopupSubmenu - kFirstPopupSubmenu + 1> choice{
      DoNothing<int32_t>};
  Upcall<void(CountedString*)> smootherTitle{DoNothing<CountedString*>};
};
PopupSubmenuRoutines& PopupSubmenus();
void ResetPopupSubmenus();

// The popup's top left 1 pixel up and left of the point (current window coordinates),
// nothing highlighted.
void RunPopupAtPoint(int32_t h, int32_t v, PopupBuilder builder);
// At the rect's top right corner (corner set) or bottom left, the rect inverted while open.
void RunPopupAtRectCorner(const PixelRect& rect, bool corner, PopupBuilder builder);
// An index popup with the selected item under the pointer: true and the 0-based index of
// the item chosen. Nothing appended shows nothing and answers false.
bool ChoosePopupIndex(int32_t selected, int32_t h, int32_t v, PopupBuilder builder,
                      int32_t* index);
bool ChoosePopupIndexAtRect(int32_t selected, const PixelRect& rect, bool corner,
                            PopupBuilder builder, int32_t* index);

// The builders' calls.
bool BeginPopup();
void AppendPopupItem(const CountedString& text);
// The routine is kept only in a RunPopup's own popup; elsewhere the item comes without one.
void AppendPopupItemFlagged(const CountedString& text, PopupRoutine routine);
void AppendPopupListItem(int16_t list, int16_t item, PopupRoutine routine);
void AppendPopupListText(int16_t list, int16_t item);
void AppendPopupSeparator();
void AppendPopupSubmenu(uint16_t menuNumber, PopupBuilder builder);
CountedString SubmenuTitle(uint16_t menuNumber);

// Shows the built popup with item s (1-based) under the point, destroys it, and answers
// (menu << 16) | item, or 0 for nothing chosen and for a failure (a system error posted).
int32_t TrackPopup(int32_t h, int32_t v, int32_t s);
void DispatchPopupChoice(int32_t answer);

}  // namespace korvel
