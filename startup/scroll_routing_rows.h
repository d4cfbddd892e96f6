#pragma once
// The rows of the scroll routing by window kind (platform/scroll_bars.h): whose routines
// step a kind's content, scroll it to a bar's value, take its content clicks and its number
// box's click.

namespace korvel {

// Every row whose owner is built; the others keep their table's default.
void FillScrollRoutingRows();

}  // namespace korvel
