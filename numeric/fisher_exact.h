#pragma once
// Fisher's exact test of a 2 by 2 table: the two-sided probability over the tables with the
// observed margins, by walking both tails from the observed table and its mirror image.

#include <cstdint>

namespace korvel {

// Cells a b / c d. A negative cell gives 0, an empty table 1; the result is rounded to a
// multiple of 0.0001.
void FisherExactTest(int32_t a, int32_t b, int32_t c, int32_t d, double* out);

}  // namespace korvel
