/*
 * Builds popup menus through callbacks, shows them, and turns the user's choice into a routine
 * call or an index. A run saves the shared state, starts a menu with BeginPopup, lets the builder
 * append to it, then has TrackPopup copy the menu tree for the system and release it. The item
 * number, packed with the menu number, comes back as the answer. Top-level choices go to the run's
 * own routine list or become an index; submenu choices go to a registered table. The append
 * functions act on whichever menu the state names at that moment.
 */
#include "platform/popup_menus.h"

#include <optional>
#include <vector>

#include "foundation/debug_assert.h"
#include "foundation/error_state.h"
#include "foundation/string_lists.h"
#include "foundation/text_encoding.h"
#include "os/menu.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/shell_state.h"
#include "platform/xor_feedback.h"

namespace korvel {

namespace {

constexpr int16_t kSubmenuTitleList = 80;
constexpr int16_t kComputeTitle = 7;
constexpr int16_t kProbPlotsTitle = 8;
constexpr int16_t kSelectorTitle = 9;
constexpr int32_t kMenuShift = 16;
constexpr int32_t kItemsPerMenu = 32;

// The menus being built, by handle; a handle lives from BeginPopup to the destruction of the
// popup it belongs to.
struct PopupMenus {
  // Indexed by handle. An empty slot is a destroyed menu whose place is kept so that the handles
  // above it stay valid.
  std::vector<std::optional<os::Menu>> menus;
  // The routines items name by number (1-based; 0 is none).
  std::vector<PopupRoutine> routines;
};

PopupState state;
PopupMenus built;

PopupSubmenuRoutines& SubmenuRoutines() {
  static PopupSubmenuRoutines routines;
  return routines;
}

os::Menu* MenuOf(int32_t handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= built.menus.size()) return nullptr;
  std::optional<os::Menu>& menu = built.menus[static_cast<size_t>(handle)];
  return menu ? &*menu : nullptr;
}

// Destroys the submenus as well. The items are copied out first because resetting the slot frees
// them. Only empty slots at the end are popped, since removing one in the middle would shift the
// handles above it.
void DestroyMenu(int32_t handle) {
  os::Menu* menu = MenuOf(handle);
  if (menu == nullptr) return;
  const std::vector<os::MenuItem> items = menu->items;
  built.menus[static_cast<size_t>(handle)].reset();
  for (const os::MenuItem& item : items) {
    if (item.kind == os::MenuItemKind::Submenu) DestroyMenu(item.submenu);
  }
  while (!built.menus.empty() && !built.menus.back()) built.menus.pop_back();
}

// The popup under the handle with its submenus, placed in the order they are met.
void GatherMenu(int32_t handle, os::PopupMenu* popup, int depth) {
  const os::Menu* menu = MenuOf(handle);
  const size_t place = popup->menus.size();
  popup->menus.push_back(menu != nullptr ? *menu : os::Menu{});
  if (menu == nullptr || depth > kItemsPerMenu) return;
  for (size_t i = 0; i < popup->menus[place].items.size(); ++i) {
    // Indexed afresh on each turn: the recursion appends to popup->menus, which can move its
    // elements and leave a reference held across the call dangling.
    os::MenuItem& item = popup->menus[place].items[i];
    if (item.kind != os::MenuItemKind::Submenu) continue;
    const int32_t sub = item.submenu;
    // In the copy, links are positions in popup->menus. The next free position is right because
    // the recursive call starts by appending the submenu there.
    item.submenu = static_cast<os::MenuHandle>(popup->menus.size());
    GatherMenu(sub, popup, depth + 1);
  }
}

// Keeps the whole state for a scope, on every way out.
class SavedPopupState {
 public:
  SavedPopupState() : saved_(state) {}
  ~SavedPopupState() { state = saved_; }
  SavedPopupState(const SavedPopupState&) = delete;
  SavedPopupState& operator=(const SavedPopupState&) = delete;

 private:
  PopupState saved_;
};

// The next item number, or false (nothing appended) when the popup is full.
bool TakeItemNumber() {
  KORVEL_DEBUG_ASSERT(state.itemCounter < kMaxPopupItems,
                      "a popup builder appends more than 31 items");
  if (state.itemCounter >= kMaxPopupItems || MenuOf(state.menu) == nullptr) return false;
  // Separators take a number too: after one item and a separator the next item is number 3, index
  // 2.
  ++state.itemCounter;
  return true;
}

// TrackPopup undoes this packing. Menu 241, item 3 gives 241 * 32 + 3 = 7715, from which / 32 and
// % 32 recover 241 and 3. That works only while item numbers stay below 32.
uint16_t ItemId(uint16_t item) {
  return static_cast<uint16_t>(state.menuNumber * kItemsPerMenu + item);
}

// The routine lists hold int32 numbers, not pointers. A routine seen before gets its old number,
// so the table grows only with distinct routines, and numbers stay valid until
// ResetPopupMenuState.
int32_t RoutineNumber(PopupRoutine routine) {
  if (routine == nullptr) return 0;
  for (size_t i = 0; i < built.routines.size(); ++i) {
    if (built.routines[i] == routine) return static_cast<int32_t>(i + 1);
  }
  built.routines.push_back(routine);
  return static_cast<int32_t>(built.routines.size());
}

PopupRoutine RoutineAt(int32_t index) {
  // The list can be shorter than the menu, because items appended without a routine don't extend
  // it; an index past its end means no routine.
  if (state.routines == kNoMemHandle || index < 0 ||
      index >= MemHandleLongCount(state.routines)) {
    return nullptr;
  }
  const int32_t number = GetMemHandleLong(state.routines, index);
  if (number < 1 || static_cast<size_t>(number) > built.routines.size()) return nullptr;
  return built.routines[static_cast<size_t>(number) - 1];
}

// The corner a popup at a rect opens at: its top right, or its bottom left.
PixelPoint CornerOf(const PixelRect& rect, bool corner) {
  return corner ? PixelPoint{rect.top, rect.right} : PixelPoint{rect.bottom, rect.left};
}

void RunPopup(int32_t h, int32_t v, const PixelRect& highlight, PopupBuilder builder) {
  // Puts the outer popup's state back on return, which lets a builder or a chosen routine run a
  // popup of its own.
  const SavedPopupState saved;
  state.menuNumber = kTopLevelPopupMenu;
  state.routines = kNoMemHandle;
  state.menu = -1;
  MemHandle routines = kNoMemHandle;
  if (!AllocEmptyMemHandle(&routines)) return;
  state.routines = routines;
  if (BeginPopup()) {
    state.itemCounter = 0;
    if (builder != nullptr) builder();
    if (MenuOf(state.menu) == nullptr || MenuOf(state.menu)->items.empty()) {
      DestroyMenu(state.menu);
    } else {
      const bool highlighted = !RectIsEmpty(highlight);
      if (highlighted) InvertScreenRect(highlight);
      const int32_t answer = TrackPopup(h + 1, v + 1, 1);
      // Inverting a second time restores the screen, and it comes before the dispatch so that the
      // routine runs with the highlight already gone.
      if (highlighted) InvertScreenRect(highlight);
      DispatchPopupChoice(answer);
    }
  }
  FreeMemHandleIfAny(routines);
}

bool ChooseIndex(int32_t selected, int32_t h, int32_t v, const PixelRect& highlight,
                 PopupBuilder builder, int32_t* index) {
  const SavedPopupState saved;
  state.menuNumber = kTopLevelPopupMenu;
  state.routines = kNoMemHandle;  // an index popup runs no routines
  state.menu = -1;
  if (!BeginPopup()) return false;
  state.itemCounter = 0;
  if (builder != nullptr) builder();
  if (MenuOf(state.menu) == nullptr || MenuOf(state.menu)->items.empty()) {
    DestroyMenu(state.menu);
    return false;
  }
  const bool highlighted = !RectIsEmpty(highlight);
  if (highlighted) InvertScreenRect(highlight);
  const int32_t answer = TrackPopup(h + 1, v + 1, selected + 1);
  if (highlighted) InvertScreenRect(highlight);
  const int32_t item = answer & 0xFFFF;
  // Turns down a dismissed popup (answer 0, so item 0), a submenu's choice and numbers beyond the
  // items appended. *index is left untouched whenever the result is false.
  if ((answer >> kMenuShift) != kTopLevelPopupMenu || item - 1 < 0 ||
      item - 1 >= state.itemCounter) {
    return false;
  }
  *index = item - 1;
  return true;
}

}  // namespace

const PopupState& GetPopupState() { return state; }

void ResetPopupMenuState() {
  state = PopupState{};
  built = PopupMenus{};
}

PopupSubmenuRoutines& PopupSubmenus() { return SubmenuRoutines(); }

void ResetPopupSubmenus() {
  SubmenuRoutines().choice.Clear();
  SubmenuRoutines().smootherTitle.Clear();
}

void RunPopupAtPoint(int32_t h, int32_t v, PopupBuilder builder) {
  RunPopup(h, v, PixelRect{}, builder);
}

void RunPopupAtRectCorner(const PixelRect& rect, bool corner, PopupBuilder builder) {
  const PixelPoint at = CornerOf(rect, corner);
  RunPopup(at.h, at.v, rect, builder);
}

bool ChoosePopupIndex(int32_t selected, int32_t h, int32_t v, PopupBuilder builder,
                      int32_t* index) {
  return ChooseIndex(selected, h, v, PixelRect{}, builder, index);
}

bool ChoosePopupIndexAtRect(int32_t selected, const PixelRect& rect, bool corner,
                            PopupBuilder builder, int32_t* index) {
  const PixelPoint at = CornerOf(rect, corner);
  return ChooseIndex(selected, at.h, at.v, rect, builder, index);
}

bool BeginPopup() {
  built.menus.emplace_back(os::Menu{});
  state.menu = static_cast<int32_t>(built.menus.size() - 1);
  return true;
}

void AppendPopupItem(const CountedString& text) {
  if (!TakeItemNumber()) return;
  os::MenuItem item;
  item.kind = os::MenuItemKind::Command;
  item.id = ItemId(state.itemCounter);
  item.text = CountedToUtf8(text);
  MenuOf(state.menu)->items.push_back(std::move(item));
}

void AppendPopupItemFlagged(const CountedString& text, PopupRoutine routine) {
  if (state.itemCounter >= kMaxPopupItems) {
    AppendPopupItem(text);  // refused, with the builder named in a debug build
    return;
  }
  if (state.routines != kNoMemHandle) {
    const int32_t index = state.itemCounter;  // the item about to be appended, 0-based
    const int32_t count = MemHandleLongCount(state.routines);
    // Grown before the item is appended: if this fails, the item is left out rather than shown
    // without its routine.
    if (count <= index && !ResizeMemHandle(state.routines, LongsToBytes(index + 1))) return;
    // Fills the gap left by items appended without a routine. After two such items index is 2, so
    // slots 0 and 1 become 0 and slot 2 takes the number.
    for (int32_t i = count; i < index; ++i) SetMemHandleLong(state.routines, i, 0);
    SetMemHandleLong(state.routines, index, RoutineNumber(routine));
  }
  AppendPopupItem(text);
}

void AppendPopupListItem(int16_t list, int16_t item, PopupRoutine routine) {
  CountedString text;
  CopyListString(&text, list, item);
  AppendPopupItemFlagged(text, routine);
}

void AppendPopupListText(int16_t list, int16_t item) {
  CountedString text;
  CopyListString(&text, list, item);
  AppendPopupItem(text);
}

void AppendPopupSeparator() {
  if (!TakeItemNumber()) return;
  os::MenuItem item;
  item.kind = os::MenuItemKind::Separator;
  MenuOf(state.menu)->items.push_back(std::move(item));
}

// Builds the submenu under a temporary state of its own, then links it into the parent once the
// parent's state is back. The submenu's line takes no item number, so the parent's later items go
// on counting as if it weren't there.
void AppendPopupSubmenu(uint16_t menuNumber, PopupBuilder builder) {
  int32_t submenu = -1;
  {
    const SavedPopupState saved;
    state.menuNumber = menuNumber;
    state.routines = kNoMemHandle;  // a submenu's choices go to the submenu table
    if (!BeginPopup()) return;
    submenu = state.menu;
    state.itemCounter = 0;
    if (builder != nullptr) builder();
  }
  // Looked up only after the builder has run, since BeginPopup can reallocate the menu list and
  // invalidate an earlier pointer.
  os::Menu* parent = MenuOf(state.menu);
  if (parent == nullptr) {
    DestroyMenu(submenu);
    return;
  }
  os::MenuItem item;
  item.kind = os::MenuItemKind::Submenu;
  item.text = CountedToUtf8(SubmenuTitle(menuNumber));
  item.submenu = submenu;
  parent->items.push_back(std::move(item));
}

CountedString SubmenuTitle(uint16_t menuNumber) {
  CountedString title;
  switch (menuNumber) {
    case 239: CopyListString(&title, kSubmenuTitleList, kComputeTitle); break;
    case 240: CopyListString(&title, kSubmenuTitleList, kProbPlotsTitle); break;
    case 241:
    case 242: CopyListString(&title, kSubmenuTitleList, kSelectorTitle); break;
    case 243: SubmenuRoutines().smootherTitle(&title); break;
    default: break;
  }
  return title;
}

int32_t TrackPopup(int32_t h, int32_t v, int32_t s) {
  os::PopupMenu popup;
  GatherMenu(state.menu, &popup, 0);
  // The tree is released before the popup is shown, so no return below has to free it and a chosen
  // routine can start building another.
  DestroyMenu(state.menu);
  const PortGeometry& port = GetPortGeometry();
  os::PopupPlacement placement;
  placement.h = port.originH + h - 2;
  placement.v = port.originV + v + 15 - kPopupItemHeight * s;
  placement.itemUnderPoint = s;
  placement.rightButton = GetEventModifiers().rightButtonModifier;
  const std::optional<os::MenuCommandId> chosen = os::TrackPopupMenu(popup, placement);
  // No value means the call failed, and the error is posted; an id of 0 means nothing was chosen.
  // Callers get 0 for both.
  if (!chosen) {
    PostLastSystemError();
    return 0;
  }
  const int32_t id = *chosen;
  if (id == 0) return 0;
  return ((id / kItemsPerMenu) << kMenuShift) | (id % kItemsPerMenu);
}

void DispatchPopupChoice(int32_t answer) {
  const int32_t menu = answer >> kMenuShift;
  const int32_t item = answer & 0xFFFF;
  if (menu == kTopLevelPopupMenu) {
    // Needs the itemCounter of the popup just shown, so the dispatch has to come before the saved
    // state is restored.
    if (item - 1 < 0 || item - 1 >= state.itemCounter) return;
    const PopupRoutine routine = RoutineAt(item - 1);
    if (routine != nullptr) routine();
    return;
  }
  if (menu < kFirstPopupSubmenu || menu > kLastPopupSubmenu) return;
  // Menu 241 passes the item number plus 2, so its first item gives 3; the other submenus pass a
  // 0-based index, so their first item gives 0.
  const int32_t argument = menu == 241 ? item + 2 : item - 1;
  SubmenuRoutines().choice.Lookup(menu - kFirstPopupSubmenu)(argument);
}

}  // namespace korvel
