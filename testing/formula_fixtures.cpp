/*
 * Compiles formula text into a tree and turns trees back into text that tests can compare.
 * CompileFormula borrows the current window, the result slot and the error state, and hands the
 * first two back as they were while leaving the error state cleared. TreeText and SameTree walk
 * the same node shapes: calls with operands under fixed keys or an argument list, alias nodes
 * holding a constant, and plain objects. SameTree uses TreeText to describe the first difference
 * it meets, and PrintedText goes through the real formula printer instead.
 */
#include "testing/formula_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "desktop/text_windows.h"
#include "foundation/string_lists.h"
#include "lang/builtin_catalogue.h"
#include "lang/formula_parser.h"
#include "lang/formula_printer.h"
#include "lang/formula_scanner.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/expression_nodes.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/value_fixtures.h"

namespace korvel::fixtures {

namespace {

// TreeText prints operands in this order and SameTree compares the same four keys, so a key added
// here reaches both.
constexpr PropertyKey kOperandKeys[] = {kFirstArgumentKey, kSecondArgumentKey, kThirdArgumentKey,
                                        kSelectorKey};

std::string FunctionNameOf(int32_t function) {
  CountedString name;
  BuiltinNameText(static_cast<BuiltinFunctionNumber>(function), &name);
  return TextOf(name);
}

// Seventeen significant digits tell any two different doubles apart: 0.1 comes out as
// 0.10000000000000001. The longest such text has 24 characters, so the buffer has room. A string
// without a block is written as an empty pair of quotes, and quotes inside a text are not escaped.
std::string ValueText(CellId value) {
  char buffer[40];
  switch (GetCellKind(value)) {
    case CellKind::KindNumber:
      std::snprintf(buffer, sizeof buffer, "%.17g", GetCellNumber(value));
      return buffer;
    case CellKind::KindBoolean:
      return GetCellByte(value) != 0 ? "TRUE" : "FALSE";
    case CellKind::KindString: {
      std::string text = "\"";
      const BlockId block = GetCellFcar(value);
      if (block != kNoBlock) {
        LockedBlock locked(block, LockedBlock::Access::Read);
        text.append(locked.bytes().begin(), locked.bytes().end());
      }
      return text + "\"";
    }
    default:
      return "value" + std::to_string(static_cast<int>(GetCellKind(value)));
  }
}

}  // namespace

CompiledFormula CompileFormula(const std::string& text, CellId owner) {
  CompiledFormula result;
  const CellId saved = GetCurrentWindow();
  EnterWindowPort(owner);
  // The slot's present content is set aside and the slot emptied, so that what is taken from it
  // after the compile is this compile's result and not an older cell.
  const CellId slot = GetResultSlot();
  ClearResultSlot();
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  CompileText(bytes, 0, static_cast<int32_t>(bytes.size()), CompileFormulaOfObject);
  // The tree must leave the slot before the saved content goes back, or the saved cell would be
  // taken in its place.
  TakeResultCell(&result.tree);
  SetResultSlot(slot);
  // A negative id means no window was current before the call, so the owner's port is left rather
  // than another entered.
  if (saved >= 0) {
    EnterWindowPort(saved);
  } else {
    LeaveWindowPort();
  }
  // Both records are copied before they are reset below. With an error pending the tree is
  // reported as kNoCell, so a test never sees a partial tree beside an error.
  result.error = GetErrorState().errorCode;
  result.syntax = GetSyntaxErrorRecord();
  if (ErrorPending()) result.tree = kNoCell;
  ClearError();
  ResetSyntaxErrorState();
  return result;
}

// A call holding the list key is written in brackets, and its operand keys are then not looked at.
// For a function F, operands 1 and 2 give F(1,2), the same two in a list give F[1,2], and a call
// with neither gives just F.
std::string TreeText(CellId tree) {
  if (!IsLiveCell(tree)) return "<none>";
  switch (GetCellKind(tree)) {
    case CellKind::KindFunctionCall: {
      const int32_t function = GetCellCode(tree);
      std::string text = FunctionNameOf(function);
      if (HasProperty(tree, kFirstListKey)) {
        text += "[";
        bool first = true;
        for (int32_t argument : IdsInProperty(tree, kFirstListKey)) {
          if (!first) text += ",";
          first = false;
          text += TreeText(argument);
        }
        return text + "]";
      }
      std::string operands;
      for (PropertyKey key : kOperandKeys) {
        CellId operand = kNoCell;
        if (!GetProperty(tree, key, &operand)) continue;
        if (!operands.empty()) operands += ",";
        operands += TreeText(operand);
      }
      return operands.empty() ? text : text + "(" + operands + ")";
    }
    case CellKind::KindAlias:
      return ValueText(GetCellFcdr(tree));
    case CellKind::KindIconObject: {
      CountedString name;
      ObjectNameText(tree, &name);
      return "'" + TextOf(name) + "'";
    }
    default:
      return ValueText(tree);
  }
}

// Pairs still to compare wait on a stack instead of in recursive calls. The last pair pushed is
// compared first, so when two arguments differ, the later one is reported. The difference is
// written only when the result is false.
bool SameTree(CellId a, CellId b, std::string* difference) {
  std::vector<std::pair<CellId, CellId>> work{{a, b}};
  while (!work.empty()) {
    // The pair is copied out, so x and y stay valid after pop_back and while more pairs are
    // pushed.
    const auto [x, y] = work.back();
    work.pop_back();
    auto differ = [&](const std::string& what) {
      *difference = what + ": " + TreeText(x) + " against " + TreeText(y);
      return false;
    };
    if (!IsLiveCell(x) || !IsLiveCell(y)) return differ("a dead cell");
    if (GetCellKind(x) != GetCellKind(y)) return differ("kinds");
    switch (GetCellKind(x)) {
      case CellKind::KindFunctionCall: {
        if (GetCellCode(x) != GetCellCode(y)) return differ("function numbers");
        for (PropertyKey key : kOperandKeys) {
          CellId p = kNoCell;
          CellId q = kNoCell;
          const bool hasP = GetProperty(x, key, &p);
          if (hasP != GetProperty(y, key, &q)) return differ("operand keys");
          if (hasP) work.emplace_back(p, q);
        }
        if (HasProperty(x, kFirstListKey) != HasProperty(y, kFirstListKey)) {
          return differ("argument lists");
        }
        const std::vector<int32_t> p = IdsInProperty(x, kFirstListKey);
        const std::vector<int32_t> q = IdsInProperty(y, kFirstListKey);
        if (p.size() != q.size()) return differ("argument counts");
        for (size_t i = 0; i < p.size(); ++i) work.emplace_back(p[i], q[i]);
        break;
      }
      case CellKind::KindAlias: {
        const CellId p = GetCellFcdr(x);
        const CellId q = GetCellFcdr(y);
        if (GetCellKind(p) != GetCellKind(q)) return differ("constant kinds");
        if (GetCellKind(p) == CellKind::KindNumber) {
          const double u = GetCellNumber(p);
          const double v = GetCellNumber(q);
          // Comparing bytes rather than values makes 0.0 and -0.0 differ, and lets a NaN equal
          // another NaN with the same bits.
          if (std::memcmp(&u, &v, sizeof u) != 0) return differ("number bits");
        } else if (ValueText(p) != ValueText(q)) {
          return differ("constants");
        }
        break;
      }
      default:
        // Other cells must be the very same cell: two objects with equal names still differ.
        if (x != y) return differ("objects");
    }
  }
  return true;
}

std::string PrintedText(CellId tree) {
  BlockId block = kNoBlock;
  if (!PrintExpressionToBlock(tree, &block)) return "<failed>";
  std::string text;
  {
    LockedBlock locked(block, LockedBlock::Access::Read);
    text.assign(locked.bytes().begin(), locked.bytes().end());
  }
  FreeBlock(block);
  return text;
}

}  // namespace korvel::fixtures
