#pragma once
// What a smoother produces: its published results (-82) and the curve it draws (-83).

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

// Of the current smoother: the curve cache and the results go, with the cells and blocks
// their records hold, and the result functions that read the results are invalidated.
void DropSmootherResults();
// The smoother's answer for a result function asked of it (LowessSmooth ... TrewessRough and
// the statistics). FIXME: the smoothers' computations are not built yet; no function is
// answered.
bool SmootherStatistic(CellId smoother, int16_t function, CellId* out);
// Leaves in the result slot the relation of the smoother's argument object (-100), unless
// that object carries runtime attribute 13.
void SmootherRelation(CellId smoother);

}  // namespace korvel
