#pragma once
// What a smoother produces: its published results (-82) and the curve it draws (-83).

namespace korvel {

// Of the current smoother: the curve cache and the results go, with the cells and blocks
// their records hold, and the result functions that read the results are invalidated.
void DropSmootherResults();

}  // namespace korvel
