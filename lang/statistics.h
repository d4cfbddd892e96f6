#pragma once
// The summary statistics of a vector's values, over all cases or over the cases where a
// condition holds (FOR), as a new number cell.
//
// Over all cases the missing (non-finite) values are left out. With a condition, the cases
// where it is FALSE are left out (a missing condition counts as TRUE) and missing values
// among the others take part: a sum or mean becomes missing and numnum counts them; max and
// min pass over them as their kernels do; median, the quartile statistics and the moments
// answer missing, since such values have no place in an order.
//
// Statistics of m included values: 26 max, 27 min, 28 sum, 29 mean, 30 sdev, 31 ssq (about
// 0), 32 numnum (m), 33 numnonnum (n - m), 34 median, 35 variance (divisor m - 1), 54 stderr,
// 111 range, 113 midrange, 114 midqrang, 115 popstdv (divisor m), 116 intqrange, 117 skewness,
// 118 kurtosis (population moments, kurtosis less 3). Quartiles are quantiles 0.25 and 0.75
// at position m p + 0.5. The divisions are plain: m = 0 or 1 gives their non-finite results,
// and the variance of no value is missing too.
// Every other function number fails without an error, as do the statistics that need a
// window's options or an analysis (levels, the percentile family, the analyses' results).

#include "lang/arithmetic.h"
#include "store/cell_space.h"

namespace korvel {

bool StatisticOverAllCases(CellId value, BuiltinFunctionNumber function, CellId* out);
// Vectors of different counts fail without an error.
bool StatisticWhereCondition(CellId value, CellId condition, BuiltinFunctionNumber function,
                             CellId* out);

}  // namespace korvel
