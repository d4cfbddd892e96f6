#pragma once
// Values written out as short texts, so that tests compare whole results as one string:
//   typed vectors   d{1,nan} doubles, l{} longs, w{} 16-bit, c{} 8-bit and s8{} signed codes,
//                   b{} booleans, u{} unsigned bytes, uw{} and ul{} unsigned 16 and 32 bits;
//   text            t{a,b} a text vector, s:abc a string (all its bytes);
//   scalars         n:2.5 a number, i:3 the integer kinds, B:1 a boolean;
//   others          r29[count] and r34[count] reference lists, L[count] a KindCellList,
//                   rv a value reference, ro an object reference, rel:cases a relation,
//                   and "kind k" for any other kind.
// Numbers show with ten significant digits, "nan" for a NaN; text bytes as they are.

#include <functional>
#include <string>
#include <vector>

#include "store/cell_space.h"

namespace korvel::fixtures {

std::string DescribeValue(CellId cell);

// What an operation that makes a value did, as one text: its result as DescribeValue writes
// it ("=" when it handed back one of the given operands itself), else "false"; the pending
// error's code instead when one was posted (751/item for a listed error, the error then
// cleared); and " beep" after it when the beep sounded.
std::string OutcomeOf(const std::function<bool(CellId* out)>& operation,
                      const std::vector<CellId>& operands = {});

}  // namespace korvel::fixtures
