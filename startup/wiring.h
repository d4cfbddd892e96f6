#pragma once
// The one step that hands the lower layers the routines of the layers above them: the rows
// of every table by kind and the listeners of every hook, filled in explicitly after the
// module resets, and cleared again at shut-down.

namespace korvel {

void WireTablesAndHooks();
// Every table back to its defaults and every hook without listeners, as the owners' resets
// leave them.
void ClearTablesAndHooks();

}  // namespace korvel
