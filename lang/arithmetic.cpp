/*
 * Applies the numeric built-in functions to cells that hold one number or a vector of them. A
 * function number is looked up first as an operation code, which the block routines run over a
 * whole vector in one call, and otherwise as a kernel, which runs element by element. Vector work
 * follows one path: get the operand's block, duplicate it, change the duplicate in place, then
 * hand it to a new cell, so that the operands keep their values. A step that fails returns false,
 * and the duplicate stays with its OwnedBlock until a cell has taken it.
 */
#include "lang/arithmetic.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/error_state.h"
#include "lang/element_conversion.h"
#include "lang/value_coercions.h"
#include "lang/value_readers.h"
#include "numeric/chi_square_distribution.h"
#include "numeric/discrete_distributions.h"
#include "numeric/gamma_functions.h"
#include "numeric/normal_distribution.h"
#include "numeric/special_values.h"
#include "numeric/student_t_distribution.h"
#include "store/block_arithmetic.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/constant_cells.h"
#include "store/owned_value.h"

namespace korvel {

namespace {

// Marks a table entry that has no operation code and is computed by its kernel instead.
constexpr UnaryOperationCode kNoCode = -1;
// With so many degrees of freedom Student's t is practically the normal distribution, which lets
// ZProb use the t routine.
constexpr double kZProbDegreesOfFreedom = 1000000.0;

// A non-finite x stays as it is; minus zero gives 0.
void Sign(double* x) {
  // Without this return a NaN would fail both comparisons below and become 0, and an infinity
  // would become 1 or -1.
  if (IsNonFinite(*x)) return;
  if (*x < 0) {
    *x = -1;
  } else if (*x > 0) {
    *x = 1;
  } else {
    *x = 0;
  }
}

// One tail is half of the two-tail probability: for 1.96 the t routine gives about 0.05, and the
// result is about 0.025.
void ZProb(double* x) {
  StudentTTwoTailProb(x, &kZProbDegreesOfFreedom);
  *x = *x * 0.5;
}

// Each entry sets either code or kernel: a real code goes with a null kernel, and kNoCode with a
// kernel. UnaryOpCodeFor and UnaryKernelFor depend on this to tell the two kinds apart.
struct UnaryEntry {
  BuiltinFunctionNumber function;
  UnaryOperationCode code;
  UnaryKernel kernel;
};

// Table 1, in function-number order.
constexpr std::array kUnaryTable = {
    UnaryEntry{0, kSqrtOperation, nullptr},       // sqrt
    UnaryEntry{1, kSquareOperation, nullptr},     // sqr
    UnaryEntry{2, kAbsOperation, nullptr},        // abs
    UnaryEntry{3, kNoCode, RoundHalfDownDouble},  // rounddown
    UnaryEntry{4, kNoCode, FloorDouble},          // floor
    UnaryEntry{5, kNoCode, CeilDouble},           // ceiling
    UnaryEntry{6, kExpOperation, nullptr},        // exp
    UnaryEntry{7, kLogOperation, nullptr},        // ln
    UnaryEntry{8, kExpm1Operation, nullptr},      // exp1
    UnaryEntry{9, kLog1pOperation, nullptr},      // ln1
    UnaryEntry{10, kSinOperation, nullptr},       // sin
    UnaryEntry{11, kCosOperation, nullptr},       // cos
    UnaryEntry{13, kTanOperation, nullptr},       // tan
    UnaryEntry{14, kArcTanOperation, nullptr},    // atan
    UnaryEntry{15, kArcSinOperation, nullptr},    // asin
    UnaryEntry{16, kArcCosOperation, nullptr},    // acos
    UnaryEntry{17, kSinhOperation, nullptr},      // sinh
    UnaryEntry{18, kCoshOperation, nullptr},      // cosh
    UnaryEntry{19, kTanhOperation, nullptr},      // tanh
    UnaryEntry{20, kArcSinhOperation, nullptr},   // asinh
    UnaryEntry{21, kArcCoshOperation, nullptr},   // acosh
    UnaryEntry{22, kArcTanhOperation, nullptr},   // atanh
    UnaryEntry{24, kNegateOperation, nullptr},    // neg
    UnaryEntry{25, kReciprocalOperation, nullptr},// inv
    UnaryEntry{36, kNoCode, Sign},                // sign
    UnaryEntry{38, kLog10Operation, nullptr},     // log
    UnaryEntry{39, kNoCode, TruncateDouble},      // int
    UnaryEntry{40, kNoCode, RoundHalfUpDouble},   // roundup
    UnaryEntry{41, kNoCode, RoundHalfUpDouble},   // roundeven
    UnaryEntry{42, kNoCode, InverseErf},          // errfninv
    UnaryEntry{43, kNoCode, NormalQuantile},      // invgauss
    UnaryEntry{44, kNoCode, NormalPercentagePoint},  // zpctpt
    UnaryEntry{45, kNoCode, GammaFunction},       // gamma
    UnaryEntry{46, kNoCode, NormalCDF},               // mdnor
    UnaryEntry{47, kNoCode, Erfc},                // erfc
    UnaryEntry{200, kNoCode, ZProb},              // zProb
    UnaryEntry{206, kNoCode, LogGamma},           // LnGamma: ln Gamma(x)
    UnaryEntry{220, kNoCode, NormalDensity},      // ZDistr
    UnaryEntry{221, kNoCode, NormalCDF},              // CumZDistr
    UnaryEntry{222, kNoCode, NormalQuantile},     // InvCumZDistr
};

// Gives null for a number the table skips, such as 12 or 23. The search compares every number, so
// gaps in the numbering do no harm.
const UnaryEntry* FindUnaryEntry(BuiltinFunctionNumber function) {
  for (const UnaryEntry& entry : kUnaryTable) {
    if (entry.function == function) return &entry;
  }
  return nullptr;
}

// These wrappers give the routines the exact signature of BinaryKernel, because function pointers
// with different parameter types do not convert to each other. The result is left in *a.
void Divide(double* a, double* b) { FloorDivide(a, b); }
void Modulo(double* a, double* b) { FloorModulo(a, b); }
void Power(double* a, double* b) { PowerDouble(a, b); }
void Lesser(double* a, double* b) { MinimumOrMissing(a, b); }
void Greater(double* a, double* b) { MaximumOrMissing(a, b); }

// The part of the distribution above *a, with *b degrees of freedom: 3.84 with 1 degree has about
// 0.95 below it, so the result is about 0.05.
void ChiSquareUpperTail(double* a, double* b) {
  ChiSquareCDF(a, b);
  *a = 1 - *a;
}

// Takes a two-tail probability and turns it into the lower-tail one that the quantile routine is
// given: 0.05 becomes 1 - 0.025 = 0.975, which for many degrees of freedom yields about 1.96.
void InvT(double* a, double* b) {
  *a = 1 - *a * 0.5;
  StudentTQuantile(a, b);
}

// The counterpart of ChiSquareUpperTail: *a is an upper-tail probability, so 0.05 is looked up as
// the 0.95 quantile.
void MdChi(double* a, double* b) {
  *a = 1 - *a;
  // Degrees of freedom are made whole here, unlike in QuantileChiSquare, which passes them on as
  // given. This writes to *b too; ElementOperation::Apply hands over its own copies, so its
  // caller's operand does not change.
  RoundHalfUpDouble(b);
  ChiSquareQuantile(a, b);
}

void My2d(double*, double*) {}
void TwoTailT(double* a, double* b) { StudentTTwoTailProb(a, b); }
void LowerTailT(double* a, double* b) { StudentTCDF(a, b); }
void QuantileT(double* a, double* b) { StudentTQuantile(a, b); }
void LowerTailChiSquare(double* a, double* b) { ChiSquareCDF(a, b); }
void QuantileChiSquare(double* a, double* b) { ChiSquareQuantile(a, b); }
void PoissonTerm(double* a, double* b) { PoissonProbability(a, b); }
void PoissonSum(double* a, double* b) { PoissonCDF(a, b); }
void DensityT(double* a, double* b) { StudentTDensity(a, b); }
void DensityChiSquare(double* a, double* b) { ChiSquareDensity(a, b); }
void QuantilePoisson(double* a, double* b) { PoissonQuantile(a, b); }

// The four basic operations are left out because OperationFor asks ArithmeticCodeFor before this
// table. One kernel may serve several function numbers, as MdChi does for 91 and 209.
struct BinaryEntry {
  BuiltinFunctionNumber function;
  BinaryKernel kernel;
};

// Table 3 beyond the four operations.
constexpr std::array kBinaryTable = {
    BinaryEntry{74, Divide},               // div
    BinaryEntry{75, Modulo},               // mod
    BinaryEntry{84, Power},                // **
    BinaryEntry{85, Lesser},               // lesser
    BinaryEntry{86, Greater},              // greater
    BinaryEntry{89, ChiSquareUpperTail},   // ChiSqrProb
    BinaryEntry{90, InvT},                 // invt
    BinaryEntry{91, MdChi},                // mdchi
    BinaryEntry{106, My2d},                // my2d
    BinaryEntry{201, TwoTailT},            // tProb
    BinaryEntry{202, ChiSquareUpperTail},  // ChiProb
    BinaryEntry{209, MdChi},               // InvChi
    BinaryEntry{223, DensityT},            // TDistr
    BinaryEntry{224, LowerTailT},          // CumTDistr
    BinaryEntry{225, QuantileT},           // InvCumTDistr
    BinaryEntry{226, DensityChiSquare},    // ChiDistr
    BinaryEntry{227, LowerTailChiSquare},  // CumChiDistr
    BinaryEntry{228, QuantileChiSquare},   // InvCumChiDistr
    BinaryEntry{235, PoissonTerm},         // PoisDistr
    BinaryEntry{236, PoissonSum},          // CumPoisDistr
    BinaryEntry{237, QuantilePoisson},     // InvCumPoisDistr
};

// How an element of a two-operand call is computed.
struct ElementOperation {
  // When true, code is valid and kernel stays null. When false with a null kernel, the function is
  // unknown.
  bool hasCode = false;
  BinaryOperationCode code = 0;
  BinaryKernel kernel = nullptr;

  // The operands come by value, so the routines can work in place on a and b, and a ends up as the
  // result.
  double Apply(double a, double b) const {
    if (hasCode) {
      ApplyBinaryOperation(&a, &b, code);
      return a;
    }
    // An unknown function is no failure here: each element computed this way becomes the missing
    // value.
    if (kernel == nullptr) return MissingValue;
    kernel(&a, &b);
    return a;
  }
};

ElementOperation OperationFor(BuiltinFunctionNumber function) {
  ElementOperation operation;
  operation.hasCode = ArithmeticCodeFor(function, &operation.code);
  // The return value can be dropped because a failed lookup leaves kernel null, which Apply turns
  // into the missing value.
  if (!operation.hasCode) BinaryKernelFor(function, &operation.kernel);
  return operation;
}

bool NewNumberResult(double x, CellId* out) { return NewNumberCell(&x, out); }

// A duplicate of the vector's block; the caller owns it.
bool DuplicateVectorBlock(BlockId block, OwnedBlock* copy) { return DuplicateBlock(block, copy->out()); }

// The block is released only once the cell exists. If making the cell fails, copy still owns the
// block; releasing it earlier would leave it without an owner.
bool NumberVectorFromCopy(OwnedBlock* copy, int32_t count, CellId* out) {
  if (!NewNumberVectorCell(copy->id(), count, out)) return false;
  copy->Release();
  return true;
}

// Element i of the copy becomes f(element i); the copy holds count doubles.
template <typename Each>
bool ForEachElement(BlockId copy, int32_t count, Each each) {
  LockedBlock locked(copy, LockedBlock::Access::Write);
  if (!locked.ok()) return false;
  std::span<double> x = ElementsOf<double>(locked.bytes()).first(static_cast<size_t>(count));
  // The index is passed along so that ApplyToVectors can pair each element with its partner in the
  // other vector.
  for (size_t i = 0; i < x.size(); ++i) x[i] = each(x[i], i);
  return true;
}

// scalar op vector, or vector op scalar.
bool ApplyWithScalar(const ElementOperation& operation, double scalar, CellId vector,
                     bool scalarFirst, CellId* out) {
  // Declared outside the calls below because block may belong to the value held here, which must
  // then live until the block has been duplicated.
  OwnedValue numbers;
  BlockId block = kNoBlock;
  int32_t count = 0;
  if (!NumberVectorParts(vector, numbers.out(), &block, &count)) return false;
  OwnedBlock copy;
  if (!DuplicateVectorBlock(block, &copy)) return false;
  bool ok = false;
  // Order matters for subtraction and division, hence the reversed routine: 10 minus the vector 1,
  // 2 must give 9, 8 and not -9, -8. The kernel branch keeps the same order by swapping the
  // arguments of Apply.
  if (operation.hasCode) {
    ok = scalarFirst ? ApplyReversedScalarOpToBlock(operation.code, copy.id(), &scalar, count)
                     : ApplyScalarOpToBlock(operation.code, copy.id(), &scalar, count);
  } else {
    ok = ForEachElement(copy.id(), count, [&](double x, size_t) {
      return scalarFirst ? operation.Apply(scalar, x) : operation.Apply(x, scalar);
    });
  }
  return ok && NumberVectorFromCopy(&copy, count, out);
}

// The result is built in a copy of the left vector; the right one is only read.
bool ApplyToVectors(const ElementOperation& operation, CellId left, CellId right, CellId* out) {
  OwnedValue a;
  OwnedValue b;
  BlockId aBlock = kNoBlock;
  BlockId bBlock = kNoBlock;
  int32_t aCount = 0;
  int32_t bCount = 0;
  if (!NumberVectorParts(left, a.out(), &aBlock, &aCount) ||
      !NumberVectorParts(right, b.out(), &bBlock, &bCount)) {
    return false;
  }
  // Vectors of unequal length are refused with a beep, not cut to the shorter one. The kernel loop
  // below relies on this, since it indexes y with positions of x.
  if (aCount != bCount) {
    SoundBeep();
    return false;
  }
  OwnedBlock copy;
  if (!DuplicateVectorBlock(aBlock, &copy)) return false;
  bool ok = false;
  if (operation.hasCode) {
    ok = ApplyBinaryOpToBlocks(operation.code, copy.id(), bBlock, aCount);
  } else {
    // The copy is a block of its own even when both operands are the same vector, so writing x
    // does not disturb the values read from y.
    LockedBlock second(bBlock, LockedBlock::Access::Read);
    if (!second.ok()) return false;
    const std::span<const double> y = ElementsOf<const double>(second.bytes());
    ok = ForEachElement(copy.id(), aCount,
                        [&](double x, size_t i) { return operation.Apply(x, y[i]); });
  }
  return ok && NumberVectorFromCopy(&copy, aCount, out);
}

}  // namespace

// False means either an unknown function or one computed by a kernel, so a caller has to try
// UnaryKernelFor before giving up. *code is then left as it was.
bool UnaryOpCodeFor(BuiltinFunctionNumber function, UnaryOperationCode* code) {
  const UnaryEntry* entry = FindUnaryEntry(function);
  if (entry == nullptr || entry->code == kNoCode) return false;
  *code = entry->code;
  return true;
}

bool UnaryKernelFor(BuiltinFunctionNumber function, UnaryKernel* kernel) {
  const UnaryEntry* entry = FindUnaryEntry(function);
  if (entry == nullptr || entry->kernel == nullptr) return false;
  *kernel = entry->kernel;
  return true;
}

// The function numbers from kAddFunction on must run in the same order as the operation codes from
// 0 to kDivideOperation, because the code is just the distance from kAddFunction. Reordering
// either set would silently select the wrong operation.
bool ArithmeticCodeFor(BuiltinFunctionNumber function, BinaryOperationCode* code) {
  if (function < kAddFunction || function > kAddFunction + kDivideOperation) return false;
  *code = static_cast<BinaryOperationCode>(function - kAddFunction);
  return true;
}

// Does not know the four basic operations, and leaves *kernel as it was when nothing matches.
bool BinaryKernelFor(BuiltinFunctionNumber function, BinaryKernel* kernel) {
  for (const BinaryEntry& entry : kBinaryTable) {
    if (entry.function == function) {
      *kernel = entry.kernel;
      return true;
    }
  }
  return false;
}

bool ApplyUnaryFunction(CellId value, BuiltinFunctionNumber function, CellId* out) {
  UnaryOperationCode code = 0;
  UnaryKernel kernel = nullptr;
  const bool hasCode = UnaryOpCodeFor(function, &code);
  // Looked up only when there is no code, so at most one of the two flags is true.
  const bool hasKernel = !hasCode && UnaryKernelFor(function, &kernel);
  if (IsScalarCell(value)) {
    double x = 0.0;
    if (!ValueAsNumber(value, &x)) return false;
    if (hasCode) {
      ApplyUnaryOperation(&x, code);
    } else if (hasKernel) {
      kernel(&x);
    } else {
      x = MissingValue;
    }
    return NewNumberResult(x, out);
  }
  OwnedValue numbers;
  BlockId block = kNoBlock;
  int32_t count = 0;
  if (!NumberVectorParts(value, numbers.out(), &block, &count)) return false;
  // A vector fails for an unknown function, while a scalar above gets the missing value.
  if (!hasCode && !hasKernel) return false;
  OwnedBlock copy;
  if (!DuplicateVectorBlock(block, &copy)) return false;
  const bool ok = hasCode ? ApplyUnaryOpToBlock(code, copy.id(), count)
                          : ForEachElement(copy.id(), count, [kernel](double x, size_t) {
                              kernel(&x);
                              return x;
                            });
  return ok && NumberVectorFromCopy(&copy, count, out);
}

bool ApplyNot(CellId value, CellId* out) {
  if (IsScalarCell(value)) {
    // The returned truth value cannot signal a failure, so the pending error is the only sign of
    // one. An error already pending before this call therefore makes it fail as well.
    const bool truth = ValueIsTrue(value);
    // A coercion that refused the value has posted its error.
    if (ErrorPending()) return false;
    return NewBooleanCell(truth ? 0 : 1, out);
  }
  OwnedValue truths;
  BlockId block = kNoBlock;
  int32_t count = 0;
  if (!BooleanVectorParts(value, truths.out(), &block, &count)) return false;
  OwnedBlock copy;
  if (!DuplicateBlock(block, copy.out())) return false;
  {
    // The inner block ends the write lock before the copy is handed to the new cell.
    LockedBlock locked(copy.id(), LockedBlock::Access::Write);
    if (!locked.ok()) return false;
    for (uint8_t& byte : locked.bytes().first(static_cast<size_t>(count))) {
      // Items are single bytes, and any nonzero one counts as true: 0 becomes 1, while 1 and 5
      // both become 0.
      byte = byte == 0 ? 1 : 0;
    }
  }
  if (!NewBooleanVectorCell(copy.id(), count, out)) return false;
  copy.Release();
  return true;
}

bool ApplyArithmeticOperator(CellId left, CellId right, BuiltinFunctionNumber function,
                             CellId* out) {
  const ElementOperation operation = OperationFor(function);
  const bool leftScalar = IsScalarCell(left);
  const bool rightScalar = IsScalarCell(right);
  double a = 0.0;
  double b = 0.0;
  // Scalars are converted before any vector is touched, the left one first. For a vector operand a
  // or b stays 0 and is not used.
  if (leftScalar && !ValueAsNumber(left, &a)) return false;
  if (rightScalar && !ValueAsNumber(right, &b)) return false;
  if (leftScalar && rightScalar) return NewNumberResult(operation.Apply(a, b), out);
  if (leftScalar) return ApplyWithScalar(operation, a, right, true, out);
  // The vector is the left operand here although it is passed after the scalar; the false flag
  // keeps the order, so vector - 1 subtracts 1 from each element.
  if (rightScalar) return ApplyWithScalar(operation, b, left, false, out);
  return ApplyToVectors(operation, left, right, out);
}

// Goes through the general operator, so a vector gets 1 added to each element. The result is a new
// cell and value is left unchanged.
bool AddOneToValue(CellId value, CellId* out) {
  CellId one = kNoCell;
  return GetConstantCell(kConstantOne, &one) &&
         ApplyArithmeticOperator(value, one, kAddFunction, out);
}

bool SubtractOneFromValue(CellId value, CellId* out) {
  CellId one = kNoCell;
  return GetConstantCell(kConstantOne, &one) &&
         ApplyArithmeticOperator(value, one, kSubtractFunction, out);
}

void RoundToHundredths(double* x) { *x = std::floor(*x * 100 + 0.5) * 0.01; }

// Measured from the floor, so the result is not negative for a finite number: 2.75 gives 0.75, and
// -2.25 gives -2.25 + 3 = 0.75 rather than -0.25. An infinity gives NaN.
void TakeFractionalPart(double* x) { *x = *x - std::floor(*x); }

}  // namespace korvel
