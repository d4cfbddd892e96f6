#pragma once
// Every module of the add-in keeps its state in one record; this resets them all, as the
// library has them when it loads.

namespace tolvex {

void ResetAddInModules();

}  // namespace tolvex
