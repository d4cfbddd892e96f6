/*
 * Builds the cells of formula trees: call nodes with one to three linked operands, and constants
 * wrapped in alias nodes. The New functions hand the node to the caller, while the Put functions
 * run the same kind of builder through LeaveInResultSlot, which stores the node in the result
 * slot. A builder that fails returns false before the slot is touched, so the slot's earlier
 * content stays.
 */
#include "store/expression_nodes.h"

#include <array>
#include <utility>

#include "store/cell_constructors.h"
#include "store/object_references.h"
#include "store/property_keys.h"

namespace korvel {

namespace {

struct Operand {
  PropertyKey key;
  CellId object;
};

// A call node with each operand that is not -1 linked under its key; a link that fails
// takes the ones made before it back and releases the node.
template <size_t N>
bool NewNode(uint16_t function, const std::array<Operand, N>& operands, CellId* out) {
  CellId node = kNoCell;
  if (!NewFunctionCallCell(function, &node)) return false;
  for (size_t i = 0; i < N; ++i) {
    // Only the selector may be absent; a missing argument goes on to LinkReference like any other
    // id, and its answer decides.
    if (operands[i].object == kNoCell && operands[i].key == kSelectorKey) continue;
    if (LinkReference(node, operands[i].object, operands[i].key)) continue;
    // Only operands before the failing one are unlinked: if the third of three fails, i is 2 and
    // the links at 0 and 1 are taken back. The node is released after that, while its links can
    // still be found through it.
    for (size_t j = 0; j < i; ++j) UnlinkReference(node, operands[j].key);
    ReleaseCell(node);
    return false;
  }
  *out = node;
  return true;
}

// Leaves the node the builder made in the result slot.
template <typename Build>
bool LeaveInResultSlot(Build build) {
  // The node is not released here after a successful build: the reference the builder handed out
  // goes with it to the slot.
  CellId node = kNoCell;
  if (!build(&node)) return false;
  SetResultSlot(node);
  return true;
}

// The value cell, made by make, wrapped in an alias node that takes the only reference.
template <typename Make>
bool NewConstantNode(Make make, CellId* out) {
  CellId value = kNoCell;
  if (!make(&value)) return false;
  const bool made = NewAliasCell(value, out);
  // Runs whether or not the alias was made. On success the count goes from 2 back to 1, the
  // alias's own reference; on failure it goes from 1 to 0 and the value does not leak.
  ReleaseCell(value);
  return made;
}

}  // namespace

bool NewNodeWithArgument(uint16_t function, CellId argument, CellId* out) {
  return NewNode(function, std::array{Operand{kFirstArgumentKey, argument}}, out);
}

bool NewNodeWithArgumentAndSelector(uint16_t function, CellId argument, CellId selector,
                                    CellId* out) {
  // A selector of kNoCell gives a node with the argument alone, which is also how PutResultNode
  // behaves without one.
  return NewNode(function,
                 std::array{Operand{kFirstArgumentKey, argument}, Operand{kSelectorKey, selector}},
                 out);
}

bool NewNodeWithTwoArguments(uint16_t function, CellId first, CellId second, CellId* out) {
  return NewNode(function,
                 std::array{Operand{kFirstArgumentKey, first}, Operand{kSecondArgumentKey, second}},
                 out);
}

bool NewNodeWithThreeArguments(uint16_t function, CellId first, CellId second, CellId third,
                               CellId* out) {
  return NewNode(function,
                 std::array{Operand{kFirstArgumentKey, first}, Operand{kSecondArgumentKey, second},
                            Operand{kThirdArgumentKey, third}},
                 out);
}

bool PutCallNode(uint16_t function, CellId argument) {
  return LeaveInResultSlot(
      [&](CellId* node) { return NewNodeWithArgument(function, argument, node); });
}

bool PutResultNode(uint16_t function, CellId argument, CellId selector) {
  return LeaveInResultSlot([&](CellId* node) {
    return NewNodeWithArgumentAndSelector(function, argument, selector, node);
  });
}

bool PutNodeWithTwoArguments(uint16_t function, CellId first, CellId second) {
  return LeaveInResultSlot(
      [&](CellId* node) { return NewNodeWithTwoArguments(function, first, second, node); });
}

bool PutNodeWithThreeArguments(uint16_t function, CellId first, CellId second, CellId third) {
  return LeaveInResultSlot([&](CellId* node) {
    return NewNodeWithThreeArguments(function, first, second, third, node);
  });
}

bool PutNumberConstant(const double* value) {
  return LeaveInResultSlot([&](CellId* node) { return NewNumberConstantNode(value, node); });
}

bool PutBooleanConstant(uint8_t value) {
  return LeaveInResultSlot([&](CellId* node) {
    return NewConstantNode([&](CellId* cell) { return NewBooleanCell(value, cell); }, node);
  });
}

bool PutStringConstant(const CountedString& text) {
  return LeaveInResultSlot([&](CellId* node) { return NewStringConstantNode(text, node); });
}

bool NewNumberConstantNode(const double* value, CellId* out) {
  return NewConstantNode([&](CellId* cell) { return NewNumberCell(value, cell); }, out);
}

bool NewStringConstantNode(const CountedString& text, CellId* out) {
  return NewConstantNode([&](CellId* cell) { return NewStringCellFromPString(text, cell); }, out);
}

}  // namespace korvel
