/*
 * Computes a tree of element-wise calls a short run at a time, without a full vector for each step
 * between. Plan::Route walks the tree, evaluates other arguments to cells, makes each applier's
 * checks, and leaves a Term that is a held value or a run node. Plan::Finish evaluates the top
 * node run by run, each node fetching its operands through Read. Operands that do not suit runs,
 * such as texts or scalars alone, go to the ordinary applier through Whole. The Plan owns the
 * cells, locks and buffers, and nodes name their operands by index.
 */
#include "lang/element_runs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <deque>
#include <new>
#include <span>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/nesting_bound.h"
#include "lang/builtin_catalogue.h"
#include "lang/builtin_routes.h"
#include "lang/comparisons.h"
#include "lang/element_access.h"
#include "lang/element_conversion.h"
#include "lang/multi_argument_functions.h"
#include "lang/object_answers.h"
#include "lang/value_coercions.h"
#include "lang/value_readers.h"
#include "numeric/double_kernels.h"
#include "numeric/special_values.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"
#include "store/property_keys.h"
#include "store/typed_vector_views.h"

namespace korvel {

namespace {

using enum CellKind;

// The elements computed in one step. A run buffer has room for this many doubles, whichever type
// it holds.
constexpr size_t kRun = static_cast<size_t>(kElementRunLength);
// Past these a subtree is computed whole first and read as a leaf, so that the buffers and
// the recursion over one run stay small whatever the tree.
constexpr int32_t kMostRunBuffers = 12;
// AddNode applies both limits as it adds a node, so evaluation itself need not watch its depth.
constexpr int32_t kMostRunDepth = 48;

// A node's elements: numbers (element type 11) or truth bytes (element type 4), as the
// applier it stands for makes its vector.
enum class RunType : uint8_t { Numbers, Truths };

ElementType ElementTypeOf(RunType type) {
  return type == RunType::Numbers ? ElementType::Double : ElementType::Boolean;
}

size_t SizeOf(RunType type) { return type == RunType::Numbers ? sizeof(double) : 1; }

// A cancel is asked for separately, because it can be set while no error is pending.
bool Halted() { return ErrorPending() || GetErrorState().userCancel; }

// A planned subtree: a value the plan holds (a scalar or a vector), or one of its run nodes.
struct Term {
  // kNoCell when the term is a run node, so node must be asked first.
  CellId cell = kNoCell;
  // An index into the plan's nodes, or -1 for a held value.
  int32_t node = -1;
  bool IsNode() const { return node >= 0; }
};

// Fill has no operands: it stands for a logical call whose scalar operand settles the result at
// each place.
enum class RunOp : uint8_t { Unary, Not, Binary, Compare, Logical, Fill, Select, Ternary };

// An operand as its node reads it: a scalar's reading, a held vector or another node, read
// as the node's applier coerces it and put into the node's output (slot -1) or into one of the
// run buffers above the node's own.
struct Source {
  enum class Form : uint8_t { Scalar, Leaf, Node };
  Form form = Form::Scalar;
  // What the reading node needs, which may differ from the type the leaf or node has; Read then
  // converts each run.
  RunType want = RunType::Numbers;
  // Used by the Scalar form alone, which takes no buffer and is not read through Read.
  double number = 0.0;
  // Points into the leaves or into the nodes, depending on form.
  int32_t index = -1;
  int32_t slot = -1;
  int32_t above = 0;  // the first buffer free while it is read
};

// A vector held and locked for reading.
struct Leaf {
  // kNoCell for the empty leaf that Coerce makes, which also keeps Lend from choosing it.
  CellId cell = kNoCell;
  BlockId block = kNoBlock;
  ElementType type = ElementType::Double;
  int32_t count = 0;
  // Points into a block locked by the plan, so it is valid only as long as that lock is kept.
  std::span<const uint8_t> bytes;
};

struct RunNode {
  RunOp op = RunOp::Unary;
  RunType type = RunType::Numbers;
  BuiltinFunctionNumber function = 0;
  int32_t count = 0;
  // In the order of the call's operands; for Select these are the condition, the then branch and
  // the else branch.
  std::array<Source, 3> sources{};
  int32_t sourceCount = 0;
  int32_t buffers = 0;  // run buffers taken above the node's own while it is evaluated
  int32_t depth = 1;    // nodes on its longest path down
  // With a code, a numeric node passes the whole run to an array routine; without one, the kernel
  // pointer is called for each element.
  bool hasCode = false;
  int16_t code = 0;
  UnaryKernel unary = nullptr;
  // Null without a code means that the function has no kernel, and its elements are then the
  // missing value.
  BinaryKernel binary = nullptr;
  TernaryKernel ternary{};
  uint8_t fill = 0;
};

// out[i] := condition[i] != 0 ? t[i] : e[i], a scalar branch its one element at every i; the
// bits are chosen by a mask, so that no branch waits on the condition.
template <bool kTScalar, bool kEScalar>
void SelectLoop(const uint8_t* condition, const double* t, const double* e, double* out,
                size_t n) {
  // t may be the same memory as out, since the then branch is read in place, so both elements are
  // read before out[i] is written.
  for (size_t i = 0; i < n; ++i) {
    // A condition byte other than 0 gives 0 - 1, which is all bits set and picks t; 0 gives no
    // bits and picks e. Working on bits also carries a NaN over unchanged.
    const uint64_t pick = uint64_t{0} - static_cast<uint64_t>(condition[i] != 0);
    const auto chosen = (std::bit_cast<uint64_t>(t[kTScalar ? 0 : i]) & pick) |
                        (std::bit_cast<uint64_t>(e[kEScalar ? 0 : i]) & ~pick);
    out[i] = std::bit_cast<double>(chosen);
  }
}

// A node stands for a vector to be made, so it is not treated as a scalar.
bool IsScalarTerm(const Term& term) { return !term.IsNode() && IsScalarCell(term.cell); }

// The plan of one element-wise tree and its evaluation in runs.
class Plan {
 public:
  Plan() = default;
  // A copy would release the held cells a second time.
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;
  ~Plan() {
    // The locks are dropped first, so that no cell is released while the plan still has its block
    // locked.
    locks_.clear();
    for (const CellId cell : held_) ReleaseCellIfAny(cell);
  }

  // Plans one call from its argument cells. False means that the call failed, with the error or
  // beep its applier gives, or that the function has no element-wise route. The term given back is
  // valid only as long as the plan.
  bool Route(CellId node, BuiltinFunctionNumber function, Term* out);
  // The tree's value: a held value retained, or its run node computed into a vector.
  bool Finish(const Term& term, CellId* out);

 private:
  // Planning, in the order of evaluating node by node.
  bool PlanCell(CellId cell, Term* out);
  bool PlanArgument(CellId node, PropertyKey key, Term* out);
  bool PlanOperands(CellId node, int32_t count, Term* terms);
  bool PlanIf(CellId node, Term* out);

  // The appliers' checks, in their order, with their errors and beeps.
  bool ApplyUnary(const Term& a, BuiltinFunctionNumber function, Term* out);
  bool ApplyNotTerm(const Term& a, Term* out);
  bool ApplyArithmetic(const Term& a, const Term& b, BuiltinFunctionNumber function, Term* out);
  bool ApplyComparison(const Term& a, const Term& b, BuiltinFunctionNumber op, Term* out);
  bool ApplyLogical(const Term& a, const Term& b, BuiltinFunctionNumber op, Term* out);
  bool ApplyTernary(std::span<const Term, 3> terms, BuiltinFunctionNumber function, Term* out);
  bool ApplySelect(const Term& condition, const Term& whenTrue, const Term& whenFalse,
                   Term* out);

  // A node's own applier on its operands computed whole.
  template <typename Apply>
  bool Whole(std::span<const Term> terms, Apply apply, Term* out);

  // The plan takes over the caller's reference and drops it in the destructor. The returned term
  // only borrows the cell.
  Term Hold(CellId cell) {
    held_.push_back(cell);
    return Term{cell, -1};
  }
  bool IsRunVector(const Term& term) const;
  int32_t CountOf(const Term& term) const;
  void KindOf(const Term& term, CellKind* kind, bool* single) const;
  bool CommonKind(const Term& a, const Term& b, CellKind* common, bool* aSingle,
                  bool* bSingle) const;
  bool Coerce(const Term& term, RunType want, Source* out);
  bool AddLeaf(CellId cell, BlockId block, ElementType type, int32_t count, Source* out);
  bool AddNode(RunNode node, Term* out);
  int32_t ReadNeed(const Source& source) const;
  void Measure(RunNode* node) const;

  // Evaluation.
  bool Materialize(int32_t node, CellId* out);
  bool Lend(int32_t node, CellId* out, bool* lent);
  // Makes sure that at least this many run buffers exist. It has to run before EvaluateNode,
  // because Buffer indexes them without a check.
  bool Reserve(int32_t buffers);
  uint8_t* Buffer(int32_t k) { return buffers_[static_cast<size_t>(k)].get(); }
  // free is the first buffer this evaluation may use. Those below it hold results that the nodes
  // further up still need.
  bool EvaluateNode(int32_t index, size_t start, size_t length, uint8_t* out, int32_t free);
  // Gives a pointer to the run in the wanted type, or null on failure. That pointer need not be
  // scratch: a leaf already of that type is read where it lies.
  const uint8_t* Read(const Source& source, size_t start, size_t length, uint8_t* scratch,
                      int32_t free);

  std::vector<CellId> held_;
  // A deque grows at the end without moving the locks it already holds.
  std::deque<LockedBlock> locks_;
  std::vector<Leaf> leaves_;
  // Operands are added before the node that reads them. The vector may move its elements as it
  // grows, which is why nodes are named by index.
  std::vector<RunNode> nodes_;
  std::vector<PlainBlock> buffers_;
};

// Planning -----------------------------------------------------------------------------------

bool Plan::Route(CellId node, BuiltinFunctionNumber function, Term* out) {
  BuiltinRoute route{};
  if (!RouteOfFunction(function, &route)) return false;
  std::array<Term, 3> terms{};
  switch (route) {
    case BuiltinRoute::UnaryNumeric:
      return PlanArgument(node, kFirstArgumentKey, &terms[0]) &&
             ApplyUnary(terms[0], function, out);
    case BuiltinRoute::Not:
      return PlanArgument(node, kFirstArgumentKey, &terms[0]) && ApplyNotTerm(terms[0], out);
    case BuiltinRoute::BinaryNumeric:
      // Both operands are evaluated, in order, before the applier's checks begin, so an error in
      // evaluating the second comes before a complaint about the first one's kind.
      return PlanOperands(node, 2, terms.data()) &&
             ApplyArithmetic(terms[0], terms[1], function, out);
    case BuiltinRoute::Comparison:
      return PlanOperands(node, 2, terms.data()) &&
             ApplyComparison(terms[0], terms[1], function, out);
    case BuiltinRoute::Logical:
      return PlanOperands(node, 2, terms.data()) &&
             ApplyLogical(terms[0], terms[1], function, out);
    case BuiltinRoute::Ternary:
      return PlanOperands(node, 3, terms.data()) && ApplyTernary(terms, function, out);
    // If plans its own operands, because a scalar condition must leave one branch unevaluated.
    case BuiltinRoute::If:
      return PlanIf(node, out);
    default:
      return false;
  }
}

// ValueOfCell, and CallBuiltin for an element-wise call.
bool Plan::PlanCell(CellId cell, Term* out) {
  if (Halted() || cell < 0 || !CheckCell(cell)) return false;
  if (GetCellKind(cell) == KindFunctionCall) {
    const auto function = static_cast<BuiltinFunctionNumber>(GetCellCode(cell));
    if (IsElementwiseFunction(function)) {
      // Counts this level of the recursion for as long as the call is being planned, so that a
      // very deep tree fails here and does not exhaust the stack.
      NestingLevel level;
      if (!level.ok()) return false;
      // A nested call goes straight to Route and so is noted here, before its operands are
      // planned.
      NoteBuiltinCall(function);
      return Route(cell, function, out);
    }
  }
  CellId value = kNoCell;
  // Anything but an element-wise call is evaluated to a value at once, and the plan holds the
  // result.
  if (!ValueOfCell(cell, &value)) return false;
  *out = Hold(value);
  return true;
}

bool Plan::PlanArgument(CellId node, PropertyKey key, Term* out) {
  CellId argument = kNoCell;
  return ArgumentCell(node, key, &argument) && PlanCell(argument, out);
}

bool Plan::PlanOperands(CellId node, int32_t count, Term* terms) {
  for (int32_t i = 0; i < count; ++i) {
    if (!PlanArgument(node, kOperandKeys[i], &terms[i])) return false;
  }
  return true;
}

bool Plan::PlanIf(CellId node, Term* out) {
  Term condition;
  if (!PlanArgument(node, kFirstArgumentKey, &condition)) return false;
  // A scalar condition decides now, and only the chosen branch is planned. That branch may itself
  // be a run node and so become part of the tree around it.
  if (IsScalarTerm(condition)) {
    const bool truth = ValueIsTrue(condition.cell);
    // ValueIsTrue returns only a truth value, so a condition it could not read is known by the
    // pending error.
    if (ErrorPending()) return false;
    return PlanArgument(node, truth ? kSecondArgumentKey : kThirdArgumentKey, out);
  }
  // A vector condition may need elements of either branch, so both are evaluated, the then branch
  // first.
  Term whenTrue;
  Term whenFalse;
  if (!PlanArgument(node, kSecondArgumentKey, &whenTrue) ||
      !PlanArgument(node, kThirdArgumentKey, &whenFalse) || ErrorPending()) {
    return false;
  }
  return ApplySelect(condition, whenTrue, whenFalse, out);
}

// A run node, or a typed vector of one of the nine element types that is no scalar.
bool Plan::IsRunVector(const Term& term) const {
  if (term.IsNode()) return true;
  TypedVectorView view;
  // A vector of one element is left out because the appliers treat it as a single value. An empty
  // vector is let in.
  return ViewTypedVector(term.cell, &view) && IsKnownElementType(view.type) && view.count != 1;
}

int32_t Plan::CountOf(const Term& term) const {
  if (term.IsNode()) return nodes_[static_cast<size_t>(term.node)].count;
  int32_t count = 0;
  GetValueLength(term.cell, &count);
  return count;
}

// GetElementKind, a node standing for the vector its applier makes.
void Plan::KindOf(const Term& term, CellKind* kind, bool* single) const {
  if (!term.IsNode()) {
    GetElementKind(term.cell, kind, single);
    return;
  }
  *kind = nodes_[static_cast<size_t>(term.node)].type == RunType::Numbers ? KindNumber
                                                                           : KindBoolean;
  *single = false;
}

// CommonElementKind over terms.
bool Plan::CommonKind(const Term& a, const Term& b, CellKind* common, bool* aSingle,
                      bool* bSingle) const {
  CellKind aKind{};
  CellKind bKind{};
  KindOf(a, &aKind, aSingle);
  KindOf(b, &bKind, bSingle);
  return CommonOfElementKinds(aKind, bKind, common);
}

// The coercion of a run vector into numbers (NumberVectorParts) or truths
// (BooleanVectorParts), with its refusals, made per run instead of into a new vector.
bool Plan::Coerce(const Term& term, RunType want, Source* out) {
  out->want = want;
  if (term.IsNode()) {
    // A node is accepted in either type: if its own differs from the wanted one, Read converts
    // each run after computing it.
    out->form = Source::Form::Node;
    out->index = term.node;
    return true;
  }
  TypedVectorView view;
  // The result can be ignored because callers come here only after IsRunVector has viewed the same
  // cell.
  ViewTypedVector(term.cell, &view);
  // Numbers are taken from the nine element types, truths only from those that IsTruthElementType
  // admits.
  if (want == RunType::Truths && !IsTruthElementType(view.type)) {
    PostError(kUnknownOperandKindError);
    return false;
  }
  if (!CheckTypedVectorView(view)) return false;
  if (view.count == 0) {
    // The coercion itself, whose answer for an empty vector depends on its block.
    CellId coerced = kNoCell;
    BlockId block = kNoBlock;
    int32_t count = 0;
    const bool coercedOk = want == RunType::Numbers
                               ? NumberVectorParts(term.cell, &coerced, &block, &count)
                               : BooleanVectorParts(term.cell, &coerced, &block, &count);
    if (!coercedOk) return false;
    // The coerced cell is held only so that it is released with the plan; the leaf itself has no
    // cell, block or bytes.
    Hold(coerced);
    return AddLeaf(kNoCell, kNoBlock, ElementTypeOf(want), 0, out);
  }
  // The leaf keeps the vector's own element type, and the conversion to the wanted type waits
  // until a run is read.
  return AddLeaf(term.cell, view.block, view.elementType(), view.count, out);
}

// Records a vector as an operand and locks it for the rest of the plan's life. Leaves are not
// shared, so a vector used twice in a tree has two leaves and two locks.
bool Plan::AddLeaf(CellId cell, BlockId block, ElementType type, int32_t count, Source* out) {
  Leaf leaf{cell, block, type, count, {}};
  // An empty vector may have no block, so it is recorded without a lock and with an empty span.
  if (count > 0) {
    locks_.emplace_back(block, LockedBlock::Access::Read);
    if (!locks_.back().ok()) return false;
    const auto size = static_cast<size_t>(count) * static_cast<size_t>(ElementTypeSize(type));
    // The span is cut to the elements counted, whatever the size of the block.
    leaf.bytes = locks_.back().bytes().first(size);
  }
  out->form = Source::Form::Leaf;
  out->index = static_cast<int32_t>(leaves_.size());
  leaves_.push_back(leaf);
  return true;
}

// The buffers a source takes while it is read into its place.
int32_t Plan::ReadNeed(const Source& source) const {
  // A leaf is either read where it lies or converted directly into its place, so it takes no
  // further buffer.
  if (source.form != Source::Form::Node) return 0;
  const RunNode& child = nodes_[static_cast<size_t>(source.index)];
  // A child of another type is first computed into a buffer of its own and then converted, which
  // costs one more than the child needs itself.
  return child.buffers + (child.type != source.want ? 1 : 0);
}

// Where each operand is read, and what the node then takes: the operand that an operation
// in place starts from goes into the output, the others each into a buffer of its own above
// the node's, and each is computed with the buffers above those still held free.
void Plan::Measure(RunNode* node) const {
  int32_t inPlace = -1;
  switch (node->op) {
    case RunOp::Unary:
    case RunOp::Not:
    case RunOp::Binary:
    case RunOp::Logical:
      // The first operand that is no scalar goes into the output. In these operations operands and
      // result have the same element size, so it fits there.
      for (int32_t k = 0; k < node->sourceCount && inPlace < 0; ++k) {
        if (node->sources[static_cast<size_t>(k)].form != Source::Form::Scalar) inPlace = k;
      }
      break;
    case RunOp::Select:
      // The condition cannot go into the output: its bytes would be overwritten by the doubles
      // written there.
      inPlace = 1;  // the then branch; the condition keeps its buffer
      break;
    // A comparison writes one byte for each element, too little room for its double operands, so
    // each of them gets a buffer.
    default:
      break;
  }
  // For a*b + c*d over vectors each product needs 1 buffer, for its second operand. In the sum,
  // a*b goes into the output with 0 buffers below it and needs 0 + 1, while c*d goes into buffer 0
  // and needs 1 + 1, so the sum takes 2.
  int32_t slots = 0;
  node->buffers = 0;
  node->depth = 1;
  for (int32_t k = 0; k < node->sourceCount; ++k) {
    Source& source = node->sources[static_cast<size_t>(k)];
    // A scalar was read while planning and needs neither a place nor a buffer.
    if (source.form == Source::Form::Scalar) continue;
    if (k == inPlace) {
      source.slot = -1;
      source.above = slots;
    } else {
      source.slot = slots++;
      source.above = slots;
    }
    node->buffers = std::max(node->buffers, source.above + ReadNeed(source));
    if (source.form == Source::Form::Node) {
      node->depth = std::max(node->depth, nodes_[static_cast<size_t>(source.index)].depth + 1);
    }
  }
}

// Stores the node once it is within both limits. Until then its heaviest operand node is computed
// into a vector, so the cost of the tree so far is traded for one leaf.
bool Plan::AddNode(RunNode node, Term* out) {
  Measure(&node);
  while (node.buffers > kMostRunBuffers || node.depth > kMostRunDepth) {
    // The heaviest operand is computed whole and read as a leaf.
    Source* heaviest = nullptr;
    for (int32_t k = 0; k < node.sourceCount; ++k) {
      Source& source = node.sources[static_cast<size_t>(k)];
      if (source.form != Source::Form::Node) continue;
      const RunNode& child = nodes_[static_cast<size_t>(source.index)];
      const RunNode* best =
          heaviest == nullptr ? nullptr : &nodes_[static_cast<size_t>(heaviest->index)];
      // The need for buffers decides first, and the depth only between equal needs.
      if (best == nullptr || ReadNeed(source) > ReadNeed(*heaviest) ||
          (ReadNeed(source) == ReadNeed(*heaviest) && child.depth > best->depth)) {
        heaviest = &source;
      }
    }
    // With only scalars and leaves left, nothing more can be computed ahead.
    if (heaviest == nullptr) break;
    const RunNode& child = nodes_[static_cast<size_t>(heaviest->index)];
    const ElementType type = ElementTypeOf(child.type);
    const int32_t count = child.count;
    CellId whole = kNoCell;
    if (!Materialize(heaviest->index, &whole)) return false;
    const RunType want = heaviest->want;
    // Materialize has left the vector held by the plan, so the leaf can borrow it. The source is
    // changed from a node to a leaf in place, keeping its position among the operands.
    if (!AddLeaf(whole, GetCellFcdr(whole), type, count, heaviest)) return false;
    heaviest->want = want;
    // Each round turns one operand node into a leaf, so with at most three operands the loop ends
    // after at most three rounds.
    Measure(&node);
  }
  out->cell = kNoCell;
  out->node = static_cast<int32_t>(nodes_.size());
  nodes_.push_back(node);
  return true;
}

// Nodes among the operands are computed into vectors first, because an applier takes cells. The
// operands stay owned by the plan and the applier only borrows them; its result is then held as a
// new value.
template <typename Apply>
bool Plan::Whole(std::span<const Term> terms, Apply apply, Term* out) {
  std::array<CellId, 3> cells{kNoCell, kNoCell, kNoCell};
  for (size_t k = 0; k < terms.size(); ++k) {
    if (!terms[k].IsNode()) {
      cells[k] = terms[k].cell;
    } else if (!Materialize(terms[k].node, &cells[k])) {
      return false;
    }
  }
  CellId result = kNoCell;
  if (!apply(cells, &result)) return false;
  *out = Hold(result);
  return true;
}

// ApplyUnaryFunction.
bool Plan::ApplyUnary(const Term& a, BuiltinFunctionNumber function, Term* out) {
  // Only vectors gain from runs. Scalars and values of other kinds get their result, or their
  // refusal, from the applier itself.
  if (IsScalarTerm(a) || !IsRunVector(a)) {
    return Whole(std::span(&a, 1),
                 [function](auto cells, CellId* result) {
                   return ApplyUnaryFunction(cells[0], function, result);
                 },
                 out);
  }
  RunNode node;
  node.op = RunOp::Unary;
  node.function = function;
  UnaryOperationCode code = 0;
  // An operation code is preferred, since it handles a run in one call; the kernel for single
  // elements is looked up only without one.
  node.hasCode = UnaryOpCodeFor(function, &code);
  node.code = code;
  const bool hasKernel = !node.hasCode && UnaryKernelFor(function, &node.unary);
  node.sourceCount = 1;
  if (!Coerce(a, RunType::Numbers, &node.sources[0])) return false;
  // A function without a code or kernel fails only after the operand has been coerced, so an error
  // about the operand comes first.
  if (!node.hasCode && !hasKernel) return false;
  node.count = CountOf(a);
  return AddNode(node, out);
}

// ApplyNot.
bool Plan::ApplyNotTerm(const Term& a, Term* out) {
  if (IsScalarTerm(a) || !IsRunVector(a)) {
    return Whole(std::span(&a, 1),
                 [](auto cells, CellId* result) { return ApplyNot(cells[0], result); }, out);
  }
  RunNode node;
  node.op = RunOp::Not;
  // The result is made of truth bytes, so a numeric node above it reads this one through a
  // conversion.
  node.type = RunType::Truths;
  node.sourceCount = 1;
  if (!Coerce(a, RunType::Truths, &node.sources[0])) return false;
  node.count = CountOf(a);
  return AddNode(node, out);
}

// ApplyArithmeticOperator.
bool Plan::ApplyArithmetic(const Term& a, const Term& b, BuiltinFunctionNumber function,
                           Term* out) {
  const bool aScalar = IsScalarTerm(a);
  const bool bScalar = IsScalarTerm(b);
  // Two scalars give a scalar, for which there is nothing to run over; a node is made only if
  // there is a vector and each operand is a scalar or a run vector.
  if ((aScalar && bScalar) || (!aScalar && !IsRunVector(a)) || (!bScalar && !IsRunVector(b))) {
    const std::array terms = {a, b};
    return Whole(terms,
                 [function](auto cells, CellId* result) {
                   return ApplyArithmeticOperator(cells[0], cells[1], function, result);
                 },
                 out);
  }
  RunNode node;
  node.op = RunOp::Binary;
  node.function = function;
  BinaryOperationCode code = 0;
  node.hasCode = ArithmeticCodeFor(function, &code);
  node.code = code;
  // The result is not tested: a function without a kernel keeps the null pointer, and EvaluateNode
  // then gives missing values.
  if (!node.hasCode) BinaryKernelFor(function, &node.binary);
  node.sourceCount = 2;
  Source& sa = node.sources[0];
  Source& sb = node.sources[1];
  // Scalars are read before a vector is coerced, so their errors come first.
  if (aScalar && !ValueAsNumber(a.cell, &sa.number)) return false;
  if (bScalar && !ValueAsNumber(b.cell, &sb.number)) return false;
  if (aScalar) {
    if (!Coerce(b, RunType::Numbers, &sb)) return false;
    node.count = CountOf(b);
  } else if (bScalar) {
    if (!Coerce(a, RunType::Numbers, &sa)) return false;
    node.count = CountOf(a);
  } else {
    if (!Coerce(a, RunType::Numbers, &sa) || !Coerce(b, RunType::Numbers, &sb)) return false;
    // Vectors are matched place by place and not repeated, so unequal lengths end the call with a
    // beep and no result.
    if (CountOf(a) != CountOf(b)) {
      SoundBeep();
      return false;
    }
    node.count = CountOf(a);
  }
  return AddNode(node, out);
}

// ApplyComparisonOperator.
bool Plan::ApplyComparison(const Term& a, const Term& b, BuiltinFunctionNumber op, Term* out) {
  const std::array terms = {a, b};
  const auto whole = [&] {
    return Whole(terms,
                 [op](auto cells, CellId* result) {
                   return ApplyComparisonOperator(cells[0], cells[1], op, result);
                 },
                 out);
  };
  CellKind common{};
  bool aSingle = false;
  bool bSingle = false;
  CellKind kind{};
  // Only the single flags matter at this point; the kinds are compared by CommonKind below.
  KindOf(a, &kind, &aSingle);
  KindOf(b, &kind, &bSingle);
  if (aSingle && bSingle) return whole();
  if (!CommonKind(a, b, &common, &aSingle, &bSingle)) return false;
  // Equality of truths is a logical operation: it compares truth values, where a stored 2 and 1
  // are equal, and not the bytes as numbers.
  if (common == KindBoolean && (op == kEqualFunction || op == kNotEqualFunction)) {
    return ApplyLogical(a, b, op, out);
  }
  // Texts have no run form, so a comparison as text is left to the applier.
  if (common == KindString || (!aSingle && !IsRunVector(a)) || (!bSingle && !IsRunVector(b))) {
    return whole();
  }
  RunNode node;
  node.op = RunOp::Compare;
  node.type = RunType::Truths;
  node.function = op;
  node.sourceCount = 2;
  Source& sa = node.sources[0];
  Source& sb = node.sources[1];
  if (aSingle && !ValueAsNumber(a.cell, &sa.number)) return false;
  if (bSingle && !ValueAsNumber(b.cell, &sb.number)) return false;
  if (aSingle || bSingle) {
    // The single operand is already a number in its source, so only the vector is coerced and
    // gives the count.
    if (!Coerce(aSingle ? b : a, RunType::Numbers, aSingle ? &sb : &sa)) return false;
    node.count = CountOf(aSingle ? b : a);
  } else {
    // Both coercions are made before either is looked at.
    const bool aOk = Coerce(a, RunType::Numbers, &sa);
    const bool bOk = Coerce(b, RunType::Numbers, &sb);
    // Unequal counts fail here without a beep, unlike in ApplyArithmetic and ApplyLogical.
    if (!aOk || !bOk || CountOf(a) != CountOf(b)) return false;
    node.count = CountOf(a);
  }
  return AddNode(node, out);
}

// ApplyLogicalOperator.
bool Plan::ApplyLogical(const Term& a, const Term& b, BuiltinFunctionNumber op, Term* out) {
  const bool aScalar = IsScalarTerm(a);
  const bool bScalar = IsScalarTerm(b);
  const std::array terms = {a, b};
  const auto whole = [&] {
    return Whole(terms,
                 [op](auto cells, CellId* result) {
                   return ApplyLogicalOperator(cells[0], cells[1], op, result);
                 },
                 out);
  };
  if (aScalar && bScalar) return whole();
  if (!aScalar && !bScalar) {
    if (!IsRunVector(a) || !IsRunVector(b)) return whole();
    RunNode node;
    node.op = RunOp::Logical;
    node.type = RunType::Truths;
    node.function = op;
    node.sourceCount = 2;
    // The second coercion is made even if the first failed, so both may post their errors.
    const bool aOk = Coerce(a, RunType::Truths, &node.sources[0]);
    const bool bOk = Coerce(b, RunType::Truths, &node.sources[1]);
    if (!aOk || !bOk) return false;
    if (CountOf(a) != CountOf(b)) {
      SoundBeep();
      return false;
    }
    node.count = CountOf(a);
    return AddNode(node, out);
  }
  const Term& scalar = aScalar ? a : b;
  const Term& other = aScalar ? b : a;
  const bool truth = ValueIsTrue(scalar.cell);
  if (ErrorPending()) return false;
  // With one operand a scalar, the outcome follows from the operator, the scalar's truth and its
  // side, before an element of the other is read.
  const LogicalOutcome outcome = ScalarLogicalOutcome(op, truth, aScalar);
  switch (outcome) {
    // The vector is passed on as it is, without a node and without being coerced to truths.
    case LogicalOutcome::Other:
      *out = other;
      return true;
    case LogicalOutcome::NotOther:
      return ApplyNotTerm(other, out);
    case LogicalOutcome::True:
    case LogicalOutcome::False: {
      // The result is the same at each place, so of the other operand only the length is used. A
      // node among the operands is then not evaluated for this result.
      RunNode node;
      node.op = RunOp::Fill;
      node.type = RunType::Truths;
      node.fill = outcome == LogicalOutcome::True ? 1 : 0;
      node.count = CountOf(other);
      // A held value here need not be a run vector, so its length is asked for with a check.
      if (!other.IsNode() && !GetValueLength(other.cell, &node.count)) return false;
      if (node.count < 0) return false;
      return AddNode(node, out);
    }
  }
  return false;
}

// ApplyThreeNumbers.
bool Plan::ApplyTernary(std::span<const Term, 3> terms, BuiltinFunctionNumber function,
                        Term* out) {
  RunNode node;
  // Only functions applied to three numbers are planned here; another applier's kernel is turned
  // down before the operands are looked at.
  if (!TernaryKernelFor(function, &node.ternary) ||
      node.ternary.applier != MultiArgumentApplier::ThreeNumbers) {
    return false;
  }
  bool allScalars = true;
  bool inRuns = true;
  for (const Term& term : terms) {
    allScalars = allScalars && IsScalarTerm(term);
    inRuns = inRuns && (IsScalarTerm(term) || IsRunVector(term));
  }
  if (allScalars || !inRuns) {
    return Whole(terms,
                 [function](auto cells, CellId* result) {
                   return ApplyThreeNumbers(cells[0], cells[1], cells[2], function, result);
                 },
                 out);
  }
  node.op = RunOp::Ternary;
  node.function = function;
  node.sourceCount = 3;
  int32_t length = -1;
  for (size_t k = 0; k < terms.size(); ++k) {
    Source& source = node.sources[k];
    // A scalar gives its number now, a vector a source that is read in runs. Operands are taken
    // from first to last, and the first that fails ends the call.
    const bool bound = IsScalarTerm(terms[k]) ? ValueAsNumber(terms[k].cell, &source.number)
                                              : Coerce(terms[k], RunType::Numbers, &source);
    if (!bound) {
      PostError(kUnknownOperandKindError);
      return false;
    }
    if (!IsScalarTerm(terms[k])) length = std::max(length, CountOf(terms[k]));
  }
  // A vector that runs out before the longest fails the call.
  for (const Term& term : terms) {
    // Since the length is that of the longest, vectors of 3 and 2 elements give 3 and fail at the
    // second. Scalars are exempt, as they serve each place.
    if (!IsScalarTerm(term) && CountOf(term) < length) return false;
  }
  node.count = length;
  return AddNode(node, out);
}

// SelectByCondition over a condition that is no scalar.
bool Plan::ApplySelect(const Term& condition, const Term& whenTrue, const Term& whenFalse,
                       Term* out) {
  const std::array terms = {condition, whenTrue, whenFalse};
  const auto whole = [&] {
    return Whole(terms,
                 [](auto cells, CellId* result) {
                   return SelectByCondition(cells[0], cells[1], cells[2], result);
                 },
                 out);
  };
  CellKind kind{};
  bool trueSingle = false;
  bool falseSingle = false;
  KindOf(whenTrue, &kind, &trueSingle);
  KindOf(whenFalse, &kind, &falseSingle);
  // A single branch is repeated and needs no run vector; the condition and the other branches do.
  if (!IsRunVector(condition) || (!trueSingle && !IsRunVector(whenTrue)) ||
      (!falseSingle && !IsRunVector(whenFalse))) {
    return whole();
  }
  RunNode node;
  node.op = RunOp::Select;
  node.sourceCount = 3;
  // The condition is coerced before the branches are compared, so its refusal comes before one
  // about their kinds.
  if (!Coerce(condition, RunType::Truths, &node.sources[0])) return false;
  CellKind common{};
  if (!CommonKind(whenTrue, whenFalse, &common, &trueSingle, &falseSingle)) return false;
  // A text in either branch makes the result texts, which the applier builds on its own.
  if (common == KindString) return whole();
  const int32_t n = CountOf(condition);
  Source& st = node.sources[1];
  Source& se = node.sources[2];
  if (trueSingle && !ValueAsNumber(whenTrue.cell, &st.number)) return false;
  if (falseSingle && !ValueAsNumber(whenFalse.cell, &se.number)) return false;
  if (trueSingle != falseSingle) {
    const Term& branch = trueSingle ? whenFalse : whenTrue;
    if (!Coerce(branch, RunType::Numbers, trueSingle ? &se : &st)) return false;
    // The condition sets the length. A longer branch is allowed and read only over its first n
    // elements; a shorter one is refused with a beep. Two single branches need no such test.
    if (CountOf(branch) < n) {
      SoundBeep();
      return false;
    }
  } else if (!trueSingle) {
    const bool trueOk = Coerce(whenTrue, RunType::Numbers, &st);
    const bool falseOk = Coerce(whenFalse, RunType::Numbers, &se);
    if (!trueOk || !falseOk) return false;
    if (CountOf(whenTrue) < n || CountOf(whenFalse) < n) {
      SoundBeep();
      return false;
    }
  }
  node.count = n;
  return AddNode(node, out);
}

// Evaluation ---------------------------------------------------------------------------------

bool Plan::Reserve(int32_t buffers) {
  while (buffers_.size() < static_cast<size_t>(buffers)) {
    PlainBlock buffer;
    // Buffers are made large enough for doubles, so the same one can later hold truth bytes.
    if (!AllocPointer(static_cast<int32_t>(kRun * sizeof(double)), &buffer)) return false;
    buffers_.push_back(std::move(buffer));
  }
  return true;
}

const uint8_t* Plan::Read(const Source& source, size_t start, size_t length, uint8_t* scratch,
                          int32_t free) {
  const ElementType wanted = ElementTypeOf(source.want);
  const std::span<uint8_t> into(scratch, length * SizeOf(source.want));
  if (source.form == Source::Form::Leaf) {
    const Leaf& leaf = leaves_[static_cast<size_t>(source.index)];
    const auto size = static_cast<size_t>(ElementTypeSize(leaf.type));
    // The run is the same range of elements in each leaf of the tree, scaled by the leaf's own
    // element size.
    const std::span<const uint8_t> from = leaf.bytes.subspan(start * size, length * size);
    // No copy is made, so the caller must treat the run as read-only: it is the vector's own data.
    if (leaf.type == wanted) return from.data();
    return ConvertElements(static_cast<int32_t>(length), into, from, wanted, leaf.type)
               ? scratch
               : nullptr;
  }
  const RunNode& child = nodes_[static_cast<size_t>(source.index)];
  if (child.type == source.want) {
    return EvaluateNode(source.index, start, length, scratch, free) ? scratch : nullptr;
  }
  // The child's elements go into the first free buffer and its own operands start one above it.
  // This is the extra buffer that ReadNeed counts.
  uint8_t* own = Buffer(free);
  if (!EvaluateNode(source.index, start, length, own, free + 1)) return nullptr;
  return ConvertElements(static_cast<int32_t>(length), into,
                         std::span<const uint8_t>(own, length * SizeOf(child.type)), wanted,
                         ElementTypeOf(child.type))
             ? scratch
             : nullptr;
}

// The node's elements start ... start + length - 1 into out, by the kernels its applier uses
// on the whole vector.
bool Plan::EvaluateNode(int32_t index, size_t start, size_t length, uint8_t* out,
                        int32_t free) {
  // The reference stays valid during evaluation because nodes are added only while planning.
  const RunNode& node = nodes_[static_cast<size_t>(index)];
  std::array<const uint8_t*, 3> in{};
  for (int32_t k = 0; k < node.sourceCount; ++k) {
    const Source& source = node.sources[static_cast<size_t>(k)];
    if (source.form == Source::Form::Scalar) continue;
    uint8_t* into = source.slot < 0 ? out : Buffer(free + source.slot);
    // Operands read earlier are not disturbed: above starts past the slots they occupy, and at
    // most one operand is given the output itself.
    in[static_cast<size_t>(k)] = Read(source, start, length, into, free + source.above);
    if (in[static_cast<size_t>(k)] == nullptr) return false;
  }
  const auto n = static_cast<int32_t>(length);
  // Used only by the operations that produce numbers; the others write truth bytes through out.
  auto* x = reinterpret_cast<double*>(out);
  const auto numbers = [&](size_t k) { return reinterpret_cast<const double*>(in[k]); };
  const auto scalar = [&](size_t k) { return node.sources[k].form == Source::Form::Scalar; };
  switch (node.op) {
    case RunOp::Unary:
      if (node.hasCode) {
        ApplyUnaryOperationInto(x, numbers(0), n, node.code);
      } else {
        for (size_t i = 0; i < length; ++i) {
          // The kernel changes its argument, and the element may lie in a leaf that is locked only
          // for reading, so it works on a copy.
          double element = numbers(0)[i];
          node.unary(&element);
          x[i] = element;
        }
      }
      return true;
    case RunOp::Not:
      for (size_t i = 0; i < length; ++i) out[i] = in[0][i] == 0 ? 1 : 0;
      return true;
    case RunOp::Binary: {
      const bool aScalar = scalar(0);
      const bool bScalar = scalar(1);
      const double a = node.sources[0].number;
      const double b = node.sources[1].number;
      // Neither a code nor a kernel was found while planning, so the whole run becomes the missing
      // value.
      if (!node.hasCode && node.binary == nullptr) {
        std::fill(x, x + length, MissingValue);
        return true;
      }
      if (node.hasCode) {
        if (aScalar) {
          ApplyBinaryOperationScalarArrayInto(x, &a, numbers(1), n, node.code);
        } else if (bScalar) {
          ApplyBinaryOperationArrayScalarInto(x, numbers(0), &b, n, node.code);
        } else {
          ApplyBinaryOperationArraysInto(x, numbers(0), numbers(1), n, node.code);
        }
        return true;
      }
      // The kernel works on copies of both operands.
      for (size_t i = 0; i < length; ++i) {
        double first = aScalar ? a : numbers(0)[i];
        double second = bScalar ? b : numbers(1)[i];
        node.binary(&first, &second);
        // The kernel leaves its result in its first argument.
        x[i] = first;
      }
      return true;
    }
    case RunOp::Compare: {
      const bool aScalar = scalar(0);
      const bool bScalar = scalar(1);
      // A scalar is passed as a pointer to its one number, together with the flag that keeps it
      // from being indexed.
      CompareNumberElements(node.function, aScalar ? &node.sources[0].number : numbers(0),
                            aScalar, bScalar ? &node.sources[1].number : numbers(1), bScalar,
                            out, length);
      return true;
    }
    case RunOp::Logical:
      CombineTruthElements(node.function, in[0], in[1], out, length);
      return true;
    case RunOp::Fill:
      std::memset(out, node.fill, length);
      return true;
    case RunOp::Select: {
      const double* t = scalar(1) ? &node.sources[1].number : numbers(1);
      const double* e = scalar(2) ? &node.sources[2].number : numbers(2);
      if (scalar(1)) {
        // Which branches are scalars is settled once for the run, so the loop over the elements
        // has no such test in it.
        scalar(2) ? SelectLoop<true, true>(in[0], t, e, x, length)
                  : SelectLoop<true, false>(in[0], t, e, x, length);
      } else {
        scalar(2) ? SelectLoop<false, true>(in[0], t, e, x, length)
                  : SelectLoop<false, false>(in[0], t, e, x, length);
      }
      return true;
    }
    case RunOp::Ternary: {
      KernelArguments arguments;
      for (size_t i = 0; i < length; ++i) {
        // Asked before each element, so an error posted while one is computed stops the run at the
        // next.
        if (PollErrorPending()) return false;
        for (size_t k = 0; k < 3; ++k) {
          arguments.numbers[k] = scalar(k) ? node.sources[k].number : numbers(k)[i];
        }
        x[i] = node.ternary.number(arguments);
      }
      return true;
    }
  }
  return false;
}

// Computes a node over its full count into a new vector. The plan holds that vector, and the id
// given back is only borrowed.
bool Plan::Materialize(int32_t index, CellId* out) {
  const RunNode& node = nodes_[static_cast<size_t>(index)];
  const size_t size = SizeOf(node.type);
  const auto count = static_cast<size_t>(node.count);
  // The buffers have to exist before the first run, as evaluation only indexes them.
  if (!Reserve(node.buffers)) return false;
  OwnedValue result;
  BlockId block = kNoBlock;
  if (!NewTypedVector(ElementTypeOf(node.type), node.count, &block, result.out())) return false;
  if (count > 0) {
    LockedBlock locked(block, LockedBlock::Access::Write);
    if (!locked.ok()) return false;
    uint8_t* bytes = locked.bytes().data();
    for (size_t start = 0; start < count; start += kRun) {
      // The run is written straight into the vector, so all buffers are free from 0 on. The last
      // run is shorter if the count is no multiple of kRun.
      if (!EvaluateNode(index, start, std::min(kRun, count - start), bytes + start * size, 0)) {
        return false;
      }
    }
  }
  *out = result.Release();
  Hold(*out);
  return true;
}

// A number vector that only the plan holds, of the node's count, takes the result: each run
// is computed into a buffer of its own before it is written over the run it was read from.
bool Plan::Lend(int32_t index, CellId* out, bool* lent) {
  *lent = false;
  const RunNode& node = nodes_[static_cast<size_t>(index)];
  // Returning true with lent left false is no failure; it tells Finish to make a new vector.
  if (node.type != RunType::Numbers || node.count <= 0) return true;
  for (const Leaf& leaf : leaves_) {
    // A reference count of 1 is the plan's own. With another holder the vector's values would
    // change under that holder.
    if (leaf.cell == kNoCell || leaf.type != ElementType::Double || leaf.count != node.count ||
        GetCellRefCount(leaf.cell) != 1) {
      continue;
    }
    // One buffer more than the node needs, since buffer 0 takes the finished run and the node's
    // own begin at 1.
    if (!Reserve(node.buffers + 1)) return false;
    LockedBlock locked(leaf.block, LockedBlock::Access::Write);
    if (!locked.ok()) return false;
    uint8_t* bytes = locked.bytes().data();
    const auto count = static_cast<size_t>(node.count);
    for (size_t start = 0; start < count; start += kRun) {
      const size_t length = std::min(kRun, count - start);
      // A failure partway leaves the vector partly overwritten, which stays unseen because only
      // the plan refers to it.
      if (!EvaluateNode(index, start, length, Buffer(0), 1)) return false;
      // Later runs read only elements from further on, so those overwritten here are not needed
      // again.
      std::memcpy(bytes + start * sizeof(double), Buffer(0), length * sizeof(double));
    }
    *out = leaf.cell;
    *lent = true;
    return true;
  }
  return true;
}

// Tries to reuse an operand's vector before making a new one. The caller gets a reference of its
// own, because the plan drops those it holds when it is destroyed.
bool Plan::Finish(const Term& term, CellId* out) {
  CellId cell = term.cell;
  if (term.IsNode()) {
    bool lent = false;
    if (!Lend(term.node, &cell, &lent) || (!lent && !Materialize(term.node, &cell))) return false;
  }
  *out = RetainCellId(cell);
  return true;
}

}  // namespace

// The routes listed must be those that Plan::Route handles: PlanCell sends a nested call there on
// this answer, and a route unknown to Route would fail without an error.
bool IsElementwiseFunction(BuiltinFunctionNumber function) {
  BuiltinRoute route{};
  if (!RouteOfFunction(function, &route)) return false;
  switch (route) {
    case BuiltinRoute::UnaryNumeric:
    case BuiltinRoute::Not:
    case BuiltinRoute::BinaryNumeric:
    case BuiltinRoute::Comparison:
    case BuiltinRoute::Logical:
    case BuiltinRoute::Ternary:
    case BuiltinRoute::If:
      return true;
    default:
      return false;
  }
}

// Evaluates one element-wise call and gives a retained value, or kNoCell with false on failure.
// function must be the one that node calls, as the operands are taken from node by that function's
// route.
bool EvaluateElementwiseCall(CellId node, BuiltinFunctionNumber function, CellId* out) {
  *out = kNoCell;
  try {
    // The plan lives inside the try block, so if a container runs out of memory its locks and
    // cells are released before the error is posted.
    Plan plan;
    Term result;
    return plan.Route(node, function, &result) && plan.Finish(result, out);
  } catch (const std::bad_alloc&) {
    PostError(kOutOfMemory);
    return false;
  }
}

}  // namespace korvel
