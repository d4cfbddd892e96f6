#pragma once
// The popups about one variable shown in a display (a column's name, an axis's label): the
// popup's context is that variable and the list of the window's object it came from, kept
// while the popup is built and its choice runs, and restored afterwards so that popups nest.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "platform/popup_menus.h"
#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

struct VariablePopupContext {
  CellId variable = kNoCell;
  PropertyKey listKey = 0;
  CellId window = kNoCell;  // the window object whose list holds the variable
};
const VariablePopupContext& GetVariablePopupContext();
void ResetVariablePopupContext();

// The click popup (ShowClickPopup) at the point of the current window, with the context set
// to the variable of the current window's list.
void ShowVariablePopup(CellId variable, PropertyKey listKey, int32_t h, int32_t v,
                       PopupBuilder builder);

// "Select " + name; with Control " as Y" after it, with Shift " as X"; with both
// "UnSelect " + name.
void BuildSelectAsLabel(const CountedString& name, CountedString* out);
// The select label of the context's display name, whose choice selects its icon as a click
// does, and "Locate " + name, which selects its icon alone and reveals it.
void AddLocateVariableItems();
// "Remove Variable": the context variable leaves the list of the window the popup belongs
// to, and that window is refreshed.
void RemoveVariableFromWindow();

}  // namespace korvel
