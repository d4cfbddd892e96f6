#pragma once
// Fisher's exact test of a 2 by 2 table: the two-sided probability of the tables with the
// observed margins that are at most as probable as the observed one.

#include <cstdint>

namespace korvel {

// Cells a b / c d. A negative cell gives 0, an empty table 1. The probabilities are
// walked outward from the most probable table by the ratio of neighbours, so large counts
// neither overflow nor cost more than the spread of the distribution; the result is not
// rounded.
void FisherExactTest(int32_t a, int32_t b, int32_t c, int32_t d, double* out);

}  // namespace korvel
