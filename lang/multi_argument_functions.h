#pragma once
// The built-ins applied element by element over one or three arguments with a kernel per
// function number: the date functions of a text (Year ... DayOfWeek) and the date texts of a
// number (Date, Time), the text positions pos and pos0, and the three-number distributions.
//
// Each argument is a scalar or a vector; the result is a scalar when every argument is one,
// else a vector as long as the longest vector argument, each element the kernel of the
// arguments' elements at that place (a scalar's value at every place). A vector that runs
// out before the others, a pending error or a cancel fail the call without an error of its
// own. An argument of the wrong form (a number where a text is wanted, or the reverse) posts
// 726; a function number whose kernel is not of the applier's form fails without an error.

#include <array>
#include <cstdint>

#include "foundation/counted_strings.h"
#include "lang/arithmetic.h"
#include "store/cell_space.h"

namespace korvel {

enum class ArgumentForm : uint8_t { Number, Text };

// The appliers, each with the forms of its arguments.
enum class MultiArgumentApplier : uint8_t { TextToNumber, NumberToText, TextTextNumber,
                                            ThreeNumbers };

// One element's arguments in call order: the numbers of number arguments, the texts of text
// arguments.
struct KernelArguments {
  std::array<double, 3> numbers{};
  std::array<const CountedString*, 3> texts{};
};

struct TernaryKernel {
  MultiArgumentApplier applier = MultiArgumentApplier::ThreeNumbers;
  // One of the two: a number result, or a text result.
  double (*number)(const KernelArguments& arguments) = nullptr;
  void (*text)(const KernelArguments& arguments, CountedString* out) = nullptr;
};

// Table 1. Three-number functions answer missing for a NaN argument; their sample sizes are
// the saturated 32-bit truncations of the numbers.
//   124 pos (1-based, 0 when absent) and 126 pos0 (0-based, -1 when absent): the pattern in
//     the text from the start on; a start outside the text finds nothing.
//   189 MWDistr, 190 CumMWDistr, 191 InvCumMWDistr (u or p; m, n); 207 CumMannWhitney (m, n,
//     u); 208 CumWilcoxon (N, n, W).
//   192 Year, 193 Quarters, 194 Months, 195 Days, 197 Seconds, 199 DayOfWeek of a date text;
//     196 Date and 198 Time, the texts of a date value and of a number of seconds.
//   203 FProb (upper tail), 229 FDistr, 230 CumFDistr, 231 InvCumFDistr (x; d1, d2).
//   204 BinomProb (trials, successes, p; both counts truncated), 205 CumBinomProb (trials,
//     successes, p), 232 BinomDistr, 233 CumBinomDistr (k; n, p), 234 InvCumBinomDistr
//     (p; n, prob). A negative count of trials or a probability outside 0..1 is missing;
//     probability 0 or 1 gives the certain outcomes.
bool TernaryKernelFor(BuiltinFunctionNumber function, TernaryKernel* out);

bool ApplyTextToNumber(CellId text, BuiltinFunctionNumber function, CellId* out);
bool ApplyNumberToText(CellId number, BuiltinFunctionNumber function, CellId* out);
bool ApplyTextTextNumber(CellId text, CellId pattern, CellId start,
                         BuiltinFunctionNumber function, CellId* out);
bool ApplyThreeNumbers(CellId x, CellId y, CellId z, BuiltinFunctionNumber function,
                       CellId* out);

}  // namespace korvel
