/*
 * Accepts the popup choices without acting on them and hands back an empty submenu title.
 */
#include "plots/plot_popup_choices.h"

namespace korvel {

void ApplyPlotSelectorChoice(int32_t index) { static_cast<void>(index); }

void ApplySmootherChoice(int32_t index) { static_cast<void>(index); }

void SmootherSubmenuTitle(CountedString* title) { *title = CountedString{}; }

}  // namespace korvel
