#pragma once
// The choices of the plots' popup submenus: a selector's item, a smoother's item, and the
// smoother submenu's title.

#include <cstdint>

#include "foundation/counted_strings.h"

namespace korvel {

// FIXME: selectors and smoothers are not built yet; the choices do nothing and the title is
// empty until they are.
void ApplyPlotSelectorChoice(int32_t index);
void ApplySmootherChoice(int32_t index);
void SmootherSubmenuTitle(CountedString* title);

}  // namespace korvel
