// The short names of call nodes, by a style per function number.

#include <array>

#include "foundation/nesting_bound.h"
#include "foundation/string_lists.h"
#include "lang/builtin_catalogue.h"
#include "lang/formula_printer.h"
#include "store/object_names.h"
#include "store/property_table.h"

namespace korvel {

namespace {

// Prefix writes a list string and the first operand; Infix puts the list string between two
// operands. Call writes the function's name with its first operand and, if present, its second.
// Name writes the name alone, and NameAndObject adds the display name of the first argument.
enum class Style : uint8_t { Empty, Prefix, Infix, Call, Name, NameAndObject };

// The list and item matter only to Prefix and Infix. A function that BuildStyles does not mention,
// such as 12, keeps the Empty default and has an empty short name.
struct ShortStyle {
  Style style = Style::Empty;
  int16_t list = 0;
  int16_t item = 0;
};

constexpr int16_t kPrinterList = 64;

// Fills the table by function number. If a number were entered twice, the later entry would win,
// so the order matters when entries are added.
constexpr std::array<ShortStyle, kBuiltinFunctionCount> BuildStyles() {
  std::array<ShortStyle, kBuiltinFunctionCount> styles{};
  // Takes the list as a parameter because functions 37 and 53 draw their string from kWordList;
  // infix strings all come from kPrinterList.
  auto prefix = [&](std::initializer_list<int> numbers, int16_t list, int16_t item) {
    for (int n : numbers) styles[static_cast<size_t>(n)] = {Style::Prefix, list, item};
  };
  auto infix = [&](std::initializer_list<int> numbers, int16_t item) {
    for (int n : numbers) styles[static_cast<size_t>(n)] = {Style::Infix, kPrinterList, item};
  };
  auto plain = [&](std::initializer_list<int> numbers, Style style) {
    for (int n : numbers) styles[static_cast<size_t>(n)] = {style, 0, 0};
  };
  // The statistics and result items of the statistic routes, then the names that take
  // their place among them.
  for (int n : {26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 54, 111, 51, 112, 113, 114, 115, 116,
                117, 118, 277, 130, 131, 132, 133, 134, 135, 136, 138, 170, 171, 172}) {
    styles[static_cast<size_t>(n)] = {Style::Call, 0, 0};
  }
  for (int n = 211; n <= 217; ++n) styles[static_cast<size_t>(n)] = {Style::Call, 0, 0};
  for (int n = 238; n <= 256; ++n) styles[static_cast<size_t>(n)] = {Style::Call, 0, 0};
  for (int n = 278; n <= 280; ++n) styles[static_cast<size_t>(n)] = {Style::Call, 0, 0};
  for (int n = 287; n <= 306; ++n) styles[static_cast<size_t>(n)] = {Style::Call, 0, 0};
  plain({10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 55, 119, 285}, Style::Call);
  // These names leave the arguments out, so two calls of one function with different arguments
  // have the same short name.
  plain({64, 65, 67, 109, 68, 110, 144, 145, 146, 147, 148, 149, 189, 190, 191, 200, 201, 202,
         203, 204, 205, 206, 207, 208, 209, 260, 261, 262, 264, 265, 284},
        Style::Name);
  plain({161, 162, 163}, Style::NameAndObject);
  prefix({0}, kPrinterList, 36);
  prefix({25}, kPrinterList, 37);
  prefix({24}, kPrinterList, 38);
  // Functions that share an item cannot be told apart by their short names; 7, 9 and 38 all start
  // with item 39.
  prefix({7, 9, 38}, kPrinterList, 39);
  prefix({6, 8}, kPrinterList, 40);
  prefix({23}, kPrinterList, 41);
  prefix({3, 4, 5, 39, 40, 41}, kPrinterList, 42);
  prefix({36}, kPrinterList, 43);
  prefix({52}, kPrinterList, 47);
  prefix({1}, kPrinterList, 52);
  prefix({2}, kPrinterList, 53);
  prefix({56, 127}, kPrinterList, 81);
  prefix({199}, kPrinterList, 82);
  prefix({192}, kPrinterList, 83);
  prefix({193}, kPrinterList, 84);
  prefix({194}, kPrinterList, 85);
  prefix({195}, kPrinterList, 86);
  prefix({196}, kPrinterList, 87);
  prefix({197}, kPrinterList, 88);
  prefix({198}, kPrinterList, 89);
  prefix({37}, kWordList, 229);
  prefix({53}, kWordList, 230);
  infix({70}, 67);
  // Item 38 is also the prefix of function 24, so changing that string alters both.
  infix({71}, 38);
  infix({72}, 68);
  infix({73, 74}, 69);
  infix({76}, 44);
  infix({79}, 45);
  infix({77}, 73);
  infix({80}, 74);
  infix({78}, 75);
  infix({81}, 76);
  infix({84}, 72);
  infix({82}, 78);
  infix({83}, 79);
  infix({87}, 80);
  infix({85}, 70);
  infix({86}, 71);
  return styles;
}

// Evaluated at compile time, so a function number outside the table stops the build instead of
// writing past the array.
constexpr std::array<ShortStyle, kBuiltinFunctionCount> kStyles = BuildStyles();

// Closes the recursion: NodeShortName asks here for an operand, and ShortNameOfNode goes back to
// NodeShortName when that operand is a call. A missing argument gives an empty string.
void OperandShortName(CellId node, PropertyKey key, CountedString* out) {
  ClearCountedString(out);
  CellId operand = kNoCell;
  if (GetProperty(node, key, &operand)) ShortNameOfNode(operand, out);
}

}  // namespace

void NodeShortName(int32_t function, CellId node, CountedString* out) {
  ClearCountedString(out);
  // The number may come straight from a cell's code, so it is checked before it indexes the table.
  if (function < 0 || function >= kBuiltinFunctionCount) return;
  // Held while the operands are named. When nesting goes too deep this call gives an empty string,
  // and the calls around it still finish their names.
  NestingLevel level;
  if (!level.ok()) return;
  const ShortStyle& style = kStyles[static_cast<size_t>(function)];
  CountedString part;
  switch (style.style) {
    case Style::Empty:
      return;
    case Style::Prefix:
      CopyListString(out, style.list, style.item);
      OperandShortName(node, kFirstArgumentKey, &part);
      AppendCountedString(out, part);
      return;
    case Style::Infix:
      // The first operand goes directly into out, which it clears, so it has to come before the
      // list string. No brackets are added: function 71 over a and b gives a, item 38, b, and
      // nested operators do not show their grouping.
      OperandShortName(node, kFirstArgumentKey, out);
      AppendListString(out, style.list, style.item);
      OperandShortName(node, kSecondArgumentKey, &part);
      AppendCountedString(out, part);
      return;
    case Style::Call:
      BuiltinNameText(static_cast<BuiltinFunctionNumber>(function), out);
      AppendListString(out, kPrinterList, 28);
      OperandShortName(node, kFirstArgumentKey, &part);
      AppendCountedString(out, part);
      // Tests for presence, not for text: a second argument that is a number has an empty short
      // name but still gets item 31 before it. Further arguments are not shown.
      if (HasProperty(node, kSecondArgumentKey)) {
        AppendListString(out, kPrinterList, 31);
        OperandShortName(node, kSecondArgumentKey, &part);
        AppendCountedString(out, part);
      }
      AppendListString(out, kPrinterList, 18);
      return;
    case Style::Name:
      BuiltinNameText(static_cast<BuiltinFunctionNumber>(function), out);
      return;
    case Style::NameAndObject: {
      BuiltinNameText(static_cast<BuiltinFunctionNumber>(function), out);
      AppendListString(out, kPrinterList, 97);
      CellId object = kNoCell;
      if (GetProperty(node, kFirstArgumentKey, &object)) {
        GetDisplayName(object, &part);
        AppendCountedString(out, part);
      }
      return;
    }
  }
}

// Only calls and icon objects have short names here; other kinds, numbers among them, give an
// empty string. The live test comes first because operands may be kNoCell.
void ShortNameOfNode(CellId node, CountedString* out) {
  ClearCountedString(out);
  if (!IsLiveCell(node)) return;
  switch (GetCellKind(node)) {
    case CellKind::KindFunctionCall:
      NodeShortName(GetCellCode(node), node, out);
      return;
    case CellKind::KindIconObject:
      GetObjectShortName(node, out);
      return;
    default:
      return;
  }
}

}  // namespace korvel
