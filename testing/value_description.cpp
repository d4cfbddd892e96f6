/*
 * Turns a cell into a short text by its kind, and an operation's whole outcome into one string
 * that a test can compare. DescribeValue picks the form, and the typed vectors go on to a template
 * that reads their block as raw bytes. OutcomeOf runs the operation, describes what it made, and
 * then lets a pending error replace that text and a beep add to it.
 */
#include "testing/value_description.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#include "foundation/error_state.h"
#include "lang/value_readers.h"
#include "os/headless/headless.h"
#include "store/block_content.h"
#include "store/owned_value.h"
#include "testing/block_fixtures.h"

namespace korvel::fixtures {

namespace {

using enum CellKind;

std::string Number(double x) {
  // Answered here because the C library's own spelling of a NaN varies with its sign and the
  // platform.
  if (std::isnan(x)) return "nan";
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", x);
  return text;
}

template <typename Element>
std::string Elements(BlockId block, int32_t count) {
  const std::vector<uint8_t> bytes = BlockBytesForTest(block);
  std::string text;
  // Stops at the last whole element the block holds, so a count that is too large is not read past
  // the end: a count of 3 over 20 bytes of doubles writes two.
  for (int32_t i = 0; i < count && static_cast<size_t>(i + 1) * sizeof(Element) <= bytes.size();
       ++i) {
    Element x{};
    // Copied out because the byte buffer is not an array of Element; the copy needs no cast
    // pointer and no alignment.
    std::memcpy(&x, bytes.data() + static_cast<size_t>(i) * sizeof(Element), sizeof x);
    if (i > 0) text += ",";
    if constexpr (std::is_floating_point_v<Element>) {
      text += Number(x);
    } else {
      // int64_t holds each integer element type used here, so an unsigned 32-bit 4294967295 does
      // not come out as -1.
      text += std::to_string(static_cast<int64_t>(x));
    }
  }
  return "{" + text + "}";
}

std::string TypedVector(CellId cell) {
  // The cell's third field carries the element type in its low 16 bits, fcar the count and fcdr
  // the block.
  const auto type = static_cast<ElementType>(static_cast<uint16_t>(GetCellThird(cell)));
  const int32_t count = GetCellFcar(cell);
  const BlockId block = GetCellFcdr(cell);
  switch (type) {
    case ElementType::Double: return "d" + Elements<double>(block, count);
    case ElementType::Long: return "l" + Elements<int32_t>(block, count);
    case ElementType::Short: return "w" + Elements<int16_t>(block, count);
    case ElementType::Byte: return "c" + Elements<int8_t>(block, count);
    case ElementType::SignedByte: return "s8" + Elements<int8_t>(block, count);
    case ElementType::Boolean: return "b" + Elements<uint8_t>(block, count);
    case ElementType::UnsignedByte: return "u" + Elements<uint8_t>(block, count);
    case ElementType::UnsignedShort: return "uw" + Elements<uint16_t>(block, count);
    case ElementType::UnsignedLong: return "ul" + Elements<uint32_t>(block, count);
  }
  // Reached by a type code outside the enumeration, so that a damaged vector still gives a text to
  // compare.
  return "?{}";
}

}  // namespace

std::string DescribeValue(CellId cell) {
  // Tested first, since the kind of a cell that is not live means nothing.
  if (!IsLiveCell(cell)) return "no cell";
  switch (GetCellKind(cell)) {
    case KindTypedVector: return TypedVector(cell);
    case KindTextVector: {
      std::string text;
      // A flag rather than a test for empty text, so an empty first item keeps its comma: "" and
      // "a" give t{,a}.
      bool first = true;
      for (const std::string& item :
           ItemsOf(TextVector{GetCellFcar(cell), GetCellFcdr(cell), GetCellThird(cell)})) {
        text += (first ? "" : ",") + item;
        first = false;
      }
      return "t{" + text + "}";
    }
    case KindString: {
      const std::vector<uint8_t> bytes = BlockBytesForTest(GetCellFcar(cell));
      return "s:" + std::string(bytes.begin(), bytes.end());
    }
    case KindNumber: return "n:" + Number(GetCellNumber(cell));
    case KindInteger: case KindShortInteger: case KindByteInteger: case KindUnsignedByte:
    case KindUnsignedShort: case KindUnsignedLong: case KindSignedByte:
      return "i:" + std::to_string(ValueAsInteger(cell));
    case KindBoolean: return "B:" + std::to_string(GetCellByte(cell) != 0 ? 1 : 0);
    case KindRefValList: return "r29[" + std::to_string(GetCellFcar(cell)) + "]";
    case KindRefObjList: return "r34[" + std::to_string(GetCellFcar(cell)) + "]";
    case KindCellList: return "L[" + std::to_string(GetCellFcar(cell)) + "]";
    case KindRefVal: return "rv";
    case KindRefObj: return "ro";
    case KindRelation: return "rel:" + std::to_string(RelationCaseCount(cell));
    default: return "kind " + std::to_string(static_cast<int>(GetCellKind(cell)));
  }
}

// Call it with no error pending: the error state is looked at only after the operation, so an
// older error would be taken for its outcome.
std::string OutcomeOf(const std::function<bool(CellId* out)>& operation,
                      const std::vector<CellId>& operands) {
  // Compared with the count afterwards, so beeps from before this call do not show.
  const int beeps = os::Headless().BeepCount();
  OwnedValue result;
  const bool ok = operation(result.out());
  std::string text = ok ? DescribeValue(result.id()) : "false";
  for (const CellId operand : operands) {
    // Tells a result that is the operand's own cell from a new cell with equal content, which
    // would otherwise read the same.
    if (ok && result.id() == operand) text = "=";
  }
  if (ErrorPending()) {
    const ErrorState& state = GetErrorState();
    text = std::to_string(state.errorCode);
    if (state.errorCode == kListedError) text += "/" + std::to_string(state.listedErrorNumber);
    // Cleared so that the next outcome does not report this error again.
    ClearError();
  }
  if (os::Headless().BeepCount() != beeps) text += " beep";
  return text;
}

}  // namespace korvel::fixtures
