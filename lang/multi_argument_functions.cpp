/*
 * Applies built-in functions of one to three arguments to scalars and vectors, element by element.
 * An entry point names the form of each argument; Apply looks up the kernel, binds each value to a
 * slot of a frame, and picks a scalar, number or text result. The slots settle the result's
 * length, and for each element they fill one KernelArguments that the kernel reads. Scalars repeat
 * for every element, while a vector that runs out before the longest one makes the call fail.
 */
#include "lang/multi_argument_functions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <span>

#include "foundation/clamps.h"
#include "foundation/dates.h"
#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "lang/value_coercions.h"
#include "lang/value_readers.h"
#include "lang/vector_operands.h"
#include "numeric/discrete_distributions.h"
#include "numeric/f_distribution.h"
#include "numeric/rank_distributions.h"
#include "numeric/special_values.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"

namespace korvel {

namespace {

using enum CellKind;

// Held in 64 bits so that sizes can be compared with it before they are narrowed to 32.
constexpr int64_t kMaxBlockBytes = std::numeric_limits<int32_t>::max();
// Room kept free in a text result for the next item: a kernel's text is at most 255 bytes.
constexpr int64_t kTextReserve = 256;

// The kernels ------------------------------------------------------------------------------

int32_t SampleSize(double x) { return SaturatingToInt32(x); }

// A kernel of three numbers, missing when any of them is a NaN.
template <double (*Kernel)(double x, double y, double z)>
double ThreeNumberKernel(const KernelArguments& a) {
  const auto& [x, y, z] = a.numbers;
  // Tested before the kernel runs, because several kernels convert an argument to an integer
  // sample size, where a NaN has no meaning.
  if (std::isnan(x) || std::isnan(y) || std::isnan(z)) return MissingValue;
  return Kernel(x, y, z);
}

double MannWhitneyShare(double u, double m, double n) {
  // The missing value stays as the result if the distribution code writes nothing to out.
  double out = MissingValue;
  MannWhitneyNullProbability(&out, SampleSize(m), SampleSize(n), &u);
  return out;
}

double MannWhitneyBelow(double u, double m, double n) {
  double out = MissingValue;
  MannWhitneyNullCDF(&out, SampleSize(m), SampleSize(n), &u);
  return out;
}

double MannWhitneyPoint(double p, double m, double n) {
  double out = MissingValue;
  MannWhitneyQuantile(&out, SampleSize(m), SampleSize(n), &p);
  return out;
}

// Same calculation as MannWhitneyBelow, but this function takes the two sample sizes first and the
// statistic last.
double CumMannWhitney(double m, double n, double u) { return MannWhitneyBelow(u, m, n); }

double CumWilcoxon(double total, double n, double w) {
  double out = MissingValue;
  WilcoxonRankSumCDF(&out, SampleSize(total), SampleSize(n), &w);
  return out;
}

// The distribution calls take pointers and overwrite their first argument, so f goes in as the
// statistic and comes back as the probability. It is a by-value parameter, so the caller's number
// is untouched.
double FUpperTail(double f, double d1, double d2) {
  FDistributionCDF(&f, &d1, &d2);
  return 1.0 - f;
}

double FDensity(double f, double d1, double d2) {
  FDistributionDensity(&f, &d1, &d2);
  return f;
}

double FBelow(double f, double d1, double d2) {
  FDistributionCDF(&f, &d1, &d2);
  return f;
}

double FPoint(double p, double d1, double d2) {
  FDistributionQuantile(&p, &d1, &d2);
  return p;
}

// The binomial kernels expect 0 < p < 1 and 0 <= k <= n; the edges are the certain outcomes.
bool BinomialDomain(double n, double p) { return n >= 0 && std::isfinite(n) && p >= 0 && p <= 1; }

double BinomialTerm(double k, double n, double p) {
  if (!BinomialDomain(n, p)) return MissingValue;
  // A count outside 0 to n is an impossible outcome with probability 0, not a missing value.
  if (k < 0 || k > n) return 0.0;
  // With p = 0 the whole probability sits on no successes, and with p = 1 on n of them. For n = 5
  // and p = 1, k = 5 gives 1 and k = 4 gives 0.
  if (p == 0) return k == 0 ? 1.0 : 0.0;
  if (p == 1) return k == n ? 1.0 : 0.0;
  BinomialProbability(&k, &n, &p);
  return k;
}

double BinomialSumTo(double k, double n, double p) {
  if (!BinomialDomain(n, p)) return MissingValue;
  // The truncated count decides the edge cases, while the library call below gets k as it came.
  const double whole = std::trunc(k);
  if (whole < 0) return 0.0;
  if (p == 0) return 1.0;
  // With p = 1 the sum reaches 1 once the whole count reaches n: for n = 5, k = 4.9 gives 0 and k
  // = 5.2 gives 1.
  if (p == 1) return whole >= n ? 1.0 : 0.0;
  BinomialCDF(&k, &n, &p);
  return k;
}

// Takes the trials before the successes, the reverse of BinomialTerm, and drops fractions from
// both: 5.7 trials and 2.9 successes give the term for 2 of 5. BinomialTerm used directly does not
// truncate.
double BinomProb(double trials, double successes, double p) {
  return BinomialTerm(std::trunc(successes), std::trunc(trials), p);
}

double CumBinomProb(double trials, double successes, double p) {
  return BinomialSumTo(successes, trials, p);
}

double BinomialPoint(double p, double n, double prob) {
  BinomialQuantile(&p, &n, &prob);
  return p;
}

// pos and pos0: the 0-based start in 64 bits, so that no start overflows.
double PatternPosition(const KernelArguments& a, int64_t base) {
  const CountedString& text = *a.texts[0];
  const CountedString& pattern = *a.texts[1];
  if (std::isnan(a.numbers[2])) return MissingValue;
  // Subtracting the base turns the user's start into a 0-based one. A start of 3 becomes 2 for
  // pos, with base 1, and stays 3 for pos0.
  const int64_t start = static_cast<int64_t>(SaturatingToInt32(a.numbers[2])) - base;
  int32_t found = -1;
  // A start outside the text is treated as no match and raises no error. A start equal to the
  // length is still passed to the search.
  if (start >= 0 && start <= CountedLength(text)) {
    found = FindCountedPattern(text, pattern, static_cast<int32_t>(start));
  }
  // The base is added back: a match at 0-based 4 is 5 for pos and 4 for pos0. No match gives 0 for
  // pos and -1 for pos0, one below the first position in either numbering.
  return static_cast<double>(found < 0 ? -1 + base : found + base);
}

double Pos(const KernelArguments& a) { return PatternPosition(a, 1); }
double Pos0(const KernelArguments& a) { return PatternPosition(a, 0); }

// Wraps a function that writes through a pointer in the signature the table needs. The result
// stays missing if the text function leaves out alone.
template <void (*OfText)(double* out, const CountedString& text)>
double DateKernel(const KernelArguments& a) {
  double out = MissingValue;
  OfText(&out, *a.texts[0]);
  return out;
}

void DateText(const KernelArguments& a, CountedString* out) {
  DateValueText(out, &a.numbers[0]);
}

void TimeText(const KernelArguments& a, CountedString* out) {
  TimeValueText(out, &a.numbers[0]);
}

// One row of the table. A kernel has either a number or a text function and the other pointer is
// null; the code that builds results chooses its path by testing the number pointer.
struct KernelEntry {
  BuiltinFunctionNumber function;
  TernaryKernel kernel;
};

constexpr TernaryKernel Numbers3(double (*number)(const KernelArguments&)) {
  return TernaryKernel{MultiArgumentApplier::ThreeNumbers, number, nullptr};
}

constexpr TernaryKernel TextToNumber(double (*number)(const KernelArguments&)) {
  return TernaryKernel{MultiArgumentApplier::TextToNumber, number, nullptr};
}

// Table 1, by function number.
constexpr std::array kKernelTable = {
    KernelEntry{124, {MultiArgumentApplier::TextTextNumber, Pos, nullptr}},   // pos
    KernelEntry{126, {MultiArgumentApplier::TextTextNumber, Pos0, nullptr}},  // pos0
    KernelEntry{189, Numbers3(ThreeNumberKernel<MannWhitneyShare>)},         // MWDistr
    KernelEntry{190, Numbers3(ThreeNumberKernel<MannWhitneyBelow>)},         // CumMWDistr
    KernelEntry{191, Numbers3(ThreeNumberKernel<MannWhitneyPoint>)},         // InvCumMWDistr
    KernelEntry{192, TextToNumber(DateKernel<YearOfText>)},                  // Year
    KernelEntry{193, TextToNumber(DateKernel<QuartersOfText>)},              // Quarters
    KernelEntry{194, TextToNumber(DateKernel<MonthsOfText>)},                // Months
    KernelEntry{195, TextToNumber(DateKernel<DaysOfText>)},                  // Days
    KernelEntry{196, {MultiArgumentApplier::NumberToText, nullptr, DateText}},  // Date
    KernelEntry{197, TextToNumber(DateKernel<SecondsOfText>)},               // Seconds
    KernelEntry{198, {MultiArgumentApplier::NumberToText, nullptr, TimeText}},  // Time
    KernelEntry{199, TextToNumber(DateKernel<DayOfWeekOfText>)},             // DayOfWeek
    KernelEntry{203, Numbers3(ThreeNumberKernel<FUpperTail>)},               // FProb
    KernelEntry{204, Numbers3(ThreeNumberKernel<BinomProb>)},                // BinomProb
    KernelEntry{205, Numbers3(ThreeNumberKernel<CumBinomProb>)},             // CumBinomProb
    KernelEntry{207, Numbers3(ThreeNumberKernel<CumMannWhitney>)},           // CumMannWhitney
    KernelEntry{208, Numbers3(ThreeNumberKernel<CumWilcoxon>)},              // CumWilcoxon
    KernelEntry{229, Numbers3(ThreeNumberKernel<FDensity>)},                 // FDistr
    KernelEntry{230, Numbers3(ThreeNumberKernel<FBelow>)},                   // CumFDistr
    KernelEntry{231, Numbers3(ThreeNumberKernel<FPoint>)},                   // InvCumFDistr
    KernelEntry{232, Numbers3(ThreeNumberKernel<BinomialTerm>)},             // BinomDistr
    KernelEntry{233, Numbers3(ThreeNumberKernel<BinomialSumTo>)},            // CumBinomDistr
    KernelEntry{234, Numbers3(ThreeNumberKernel<BinomialPoint>)},            // InvCumBinomDistr
};

// The application frame ----------------------------------------------------------------------

enum class SlotForm : int16_t { NumberVector = 1, TextVector = 2, Scalar = 5 };

// One bound argument. The form tells which members count: a scalar uses number or text, a vector
// uses count and its operand. For a text vector, text is also the buffer that holds the current
// element.
struct ApplicationSlot {
  SlotForm form = SlotForm::Scalar;
  int32_t count = 0;
  double number = 0.0;
  CountedString text;
  std::optional<NumberOperand> numbers;
  std::optional<TextOperand> texts;
};

// The state of one application. KernelArguments point at texts inside the slots, so the frame must
// stay in place while they are in use.
struct ApplicationFrame {
  TernaryKernel kernel;
  int32_t argumentCount = 0;
  // -1 while every argument is a scalar.
  int32_t resultLength = -1;
  std::array<ApplicationSlot, 3> slots;
};

// Returns false so that a failed conversion can post its error and leave in a single expression.
bool RefuseBinding() {
  PostError(kUnknownOperandKindError);
  return false;
}

bool BindNumber(CellId value, ApplicationFrame* frame, ApplicationSlot* slot) {
  if (!CheckCell(value)) return RefuseBinding();
  if (IsScalarCell(value)) {
    // A scalar leaves the slot's form and the frame's length at their defaults, so it does not
    // affect the size of the result.
    return ValueAsNumber(value, &slot->number) || RefuseBinding();
  }
  slot->numbers.emplace(value);
  if (!slot->numbers->ok()) return RefuseBinding();
  slot->form = SlotForm::NumberVector;
  slot->count = slot->numbers->count();
  // The longest vector sets the length and shorter ones are not recycled. With counts of 3 and 5
  // the length is 5, and the call fails at element 3. An empty vector on its own raises the length
  // from -1 to 0, which gives an empty vector and not a scalar.
  frame->resultLength = std::max(frame->resultLength, slot->count);
  return true;
}

bool BindText(CellId value, ApplicationFrame* frame, ApplicationSlot* slot) {
  if (!CheckCell(value)) return RefuseBinding();
  // Numbers are not converted to text here: any kind but a string or a text vector is refused.
  switch (GetCellKind(value)) {
    case KindString:
      return ValueToText(value, &slot->text) || RefuseBinding();
    case KindTextVector:
      slot->texts.emplace(value);
      if (!slot->texts->ok()) return RefuseBinding();
      slot->form = SlotForm::TextVector;
      slot->count = slot->texts->count();
      frame->resultLength = std::max(frame->resultLength, slot->count);
      return true;
    default:
      return RefuseBinding();
  }
}

// Slot k's element i into the arguments; false when its vector has run out.
bool NextElement(ApplicationSlot& slot, size_t k, int32_t i, KernelArguments* arguments) {
  switch (slot.form) {
    case SlotForm::Scalar:
      // Both members are set because the slot does not record whether it was bound as a number or
      // as text; the kernel reads the one that suits its applier.
      arguments->numbers[k] = slot.number;
      arguments->texts[k] = &slot.text;
      return true;
    case SlotForm::NumberVector:
      if (i >= slot.count) return false;
      arguments->numbers[k] = (*slot.numbers)[static_cast<size_t>(i)];
      return true;
    case SlotForm::TextVector:
      if (i >= slot.count) return false;
      // The element is copied into the slot's own buffer, which the next element overwrites. A
      // kernel must therefore finish with the text before the arguments are filled again.
      CountedFromBytes(CountedPart(slot.texts->Item(i)), &slot.text);
      arguments->texts[k] = &slot.text;
      return true;
  }
  return false;
}

// Fills the arguments of element i; false when a vector has run out.
bool ElementArguments(ApplicationFrame& frame, int32_t i, KernelArguments* arguments) {
  for (size_t k = 0; k < static_cast<size_t>(frame.argumentCount); ++k) {
    if (!NextElement(frame.slots[k], k, i, arguments)) return false;
  }
  return true;
}

// A handle freed when it goes, unless handed out.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  ~OwnedHandle() { FreeMemHandleIfAny(handle_); }
  // Two copies would both free the same handle.
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  MemHandle* out() { return &handle_; }
  MemHandle get() const { return handle_; }
  // Leaves no handle behind, so the destructor has nothing to free.
  MemHandle Release() {
    const MemHandle handle = handle_;
    handle_ = kNoMemHandle;
    return handle;
  }

 private:
  MemHandle handle_ = kNoMemHandle;
};

// The handle as a block, owned by the store from then on.
bool HandleToBlock(OwnedHandle* handle, OwnedBlock* block) {
  // If the store does not adopt the handle, it stays with its owner and is freed there; giving it
  // up comes after the adoption has succeeded.
  if (!AdoptHandleAsBlock(handle->get(), block->out())) return false;
  handle->Release();
  return true;
}

bool NumberResults(ApplicationFrame& frame, CellId* out) {
  ResultVector<double> result(ElementType::Double, frame.resultLength);
  if (!result.ok()) return false;
  const std::span<double> x = result.elements();
  KernelArguments arguments;
  for (int32_t i = 0; i < frame.resultLength; ++i) {
    // Polling at each element lets a long vector be cancelled. Leaving here skips the Release
    // below, so the partly filled vector is not handed out.
    if (PollErrorPending() || !ElementArguments(frame, i, &arguments)) return false;
    x[static_cast<size_t>(i)] = frame.kernel.number(arguments);
  }
  *out = result.Release();
  return true;
}

// The character store grows from the average text so far, so that it is resized a few times
// at most; its sizes are reckoned in 64 bits, and a text past a block's size fails with 710.
bool GrowCharacters(MemHandle characters, int64_t used, int64_t items, int64_t length) {
  const int64_t size = MemHandleSize(characters);
  // Keeps the rule that TextResults relies on: before each text is copied, at least 256 bytes are
  // free.
  if (size - used >= kTextReserve) return true;
  // The average is the store's present size, not its used bytes, per text made. With 100 texts the
  // store starts at 656 bytes; two texts of 210 leave 236 free, so wanted is (328 + 1) x (25 + 1)
  // x 4 + 256 = 34472. The added ones make up for the integer divisions, so the product exceeds
  // the old size as long as items is at most length.
  int64_t wanted = (size / items + 1) * (length / 4 + 1) * 4 + kTextReserve;
  wanted = std::min(wanted, kMaxBlockBytes);
  // Reached when the cap on a block's size leaves too little room for another text.
  if (wanted - used < kTextReserve) {
    PostError(kOutOfMemory);
    return false;
  }
  return ResizeMemHandle(characters, static_cast<int32_t>(wanted));
}

bool TextResults(ApplicationFrame& frame, CellId* out) {
  const int64_t length = frame.resultLength;
  // Four bytes for each text plus the reserve, so the first text fits before any growth. Computed
  // in 64 bits, since four times a large count can pass the 32-bit limit.
  const int64_t initial = 4 * length + kTextReserve;
  if (initial > kMaxBlockBytes) {
    PostError(kOutOfMemory);
    return false;
  }
  OwnedHandle characters;
  OwnedHandle ends;
  if (!AllocMemHandle(static_cast<int32_t>(initial), characters.out()) ||
      !AllocLongMemHandle(frame.resultLength, ends.out())) {
    return false;
  }
  int64_t used = 0;
  KernelArguments arguments;
  CountedString text;
  for (int32_t i = 0; i < frame.resultLength; ++i) {
    if (PollErrorPending() || !ElementArguments(frame, i, &arguments)) return false;
    // The same string is used for every element, so the previous text is cleared before the kernel
    // writes.
    ClearCountedString(&text);
    frame.kernel.text(arguments, &text);
    const std::span<const uint8_t> item = CountedText(text);
    // The bytes are looked up again for each text because growing the store may have moved them.
    std::memcpy(MemHandleBytes(characters.get()).data() + used, item.data(), item.size());
    used += static_cast<int64_t>(item.size());
    // Stores where each text ends, counted from the start of all the characters: texts of 3, 0 and
    // 2 bytes give 3, 3 and 5. An empty text repeats the end before it.
    SetMemHandleLong(ends.get(), i, static_cast<int32_t>(used));
    if (!GrowCharacters(characters.get(), used, i + 1, length)) return false;
  }
  // Gives back the unused reserve, so the block's size equals the last end.
  if (!ResizeMemHandle(characters.get(), static_cast<int32_t>(used))) return false;
  OwnedBlock characterBlock;
  OwnedBlock endBlock;
  if (!HandleToBlock(&characters, &characterBlock) || !HandleToBlock(&ends, &endBlock)) {
    return false;
  }
  const TextVector vector{characterBlock.id(), endBlock.id(), frame.resultLength};
  if (!NewTextVectorCell(vector, out)) return false;
  // The blocks are let go once the new cell exists. If making it fails, the two owners still
  // release them.
  characterBlock.Release();
  endBlock.Release();
  return true;
}

bool ScalarResult(ApplicationFrame& frame, CellId* out) {
  KernelArguments arguments;
  // The outcome needs no check: this path is taken when no slot holds a vector, and a scalar slot
  // cannot run out.
  ElementArguments(frame, 0, &arguments);
  if (frame.kernel.number != nullptr) return NumberResult(frame.kernel.number(arguments), out);
  CountedString text;
  frame.kernel.text(arguments, &text);
  return NewStringCellFromPString(text, out);
}

bool Apply(BuiltinFunctionNumber function, MultiArgumentApplier applier,
           std::span<const CellId> values, std::span<const ArgumentForm> forms, CellId* out) {
  ApplicationFrame frame;
  // The kernel must be of the applier that the entry point stands for. Function 124 takes two
  // texts and a number, so asking for it through ApplyThreeNumbers fails here, before its kernel
  // could look for texts that were not bound. No error is posted at this point.
  if (!TernaryKernelFor(function, &frame.kernel) || frame.kernel.applier != applier) return false;
  frame.argumentCount = static_cast<int32_t>(values.size());
  // Values and forms run in parallel, and the position of a value is also its slot and its place
  // in the kernel's arguments.
  for (size_t k = 0; k < values.size(); ++k) {
    const bool bound = forms[k] == ArgumentForm::Number
                           ? BindNumber(values[k], &frame, &frame.slots[k])
                           : BindText(values[k], &frame, &frame.slots[k]);
    if (!bound) return false;
  }
  // Less than 0 means that no vector was bound. A length of 0 goes on to the vector paths.
  if (frame.resultLength < 0) return ScalarResult(frame, out);
  return frame.kernel.number != nullptr ? NumberResults(frame, out) : TextResults(frame, out);
}

}  // namespace

// Searches the table from the top and leaves out unchanged when the function is not in it.
bool TernaryKernelFor(BuiltinFunctionNumber function, TernaryKernel* out) {
  for (const KernelEntry& entry : kKernelTable) {
    if (entry.function == function) {
      *out = entry.kernel;
      return true;
    }
  }
  return false;
}

bool ApplyTextToNumber(CellId text, BuiltinFunctionNumber function, CellId* out) {
  constexpr std::array forms = {ArgumentForm::Text};
  // The temporary array lives until the call returns, which is as long as Apply uses its span.
  return Apply(function, MultiArgumentApplier::TextToNumber, std::array{text}, forms, out);
}

bool ApplyNumberToText(CellId number, BuiltinFunctionNumber function, CellId* out) {
  constexpr std::array forms = {ArgumentForm::Number};
  return Apply(function, MultiArgumentApplier::NumberToText, std::array{number}, forms, out);
}

bool ApplyTextTextNumber(CellId text, CellId pattern, CellId start,
                         BuiltinFunctionNumber function, CellId* out) {
  // The order has to match what the kernels read: texts 0 and 1, then number 2.
  constexpr std::array forms = {ArgumentForm::Text, ArgumentForm::Text, ArgumentForm::Number};
  return Apply(function, MultiArgumentApplier::TextTextNumber, std::array{text, pattern, start},
               forms, out);
}

bool ApplyThreeNumbers(CellId x, CellId y, CellId z, BuiltinFunctionNumber function,
                       CellId* out) {
  constexpr std::array forms = {ArgumentForm::Number, ArgumentForm::Number,
                                ArgumentForm::Number};
  return Apply(function, MultiArgumentApplier::ThreeNumbers, std::array{x, y, z}, forms, out);
}

}  // namespace korvel
