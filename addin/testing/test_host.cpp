/*
 * Stands in for the spreadsheet host, so that add-in code can run in process against sheets held
 * in memory. Constructing a TestHost makes it the current one and installs a lookup, through which
 * callers fetch entry points by ordinal; the two call entry points forward to Call, which switches
 * on the function number and fills a result operand. Setters prepare the sheets, names and
 * selection that Call reads. Text, area lists and arrays in results are blocks recorded in
 * allocations_ until a kFree call returns them, and a free of an unknown block is counted.
 * TestRangeObject works apart from the host and answers a dispatch-style query for an Address
 * property.
 */
#include "addin/testing/test_host.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace tolvex::test_host {

namespace {

// Row indexes run from 0 to 16383 and column indexes from 0 to 255, so ParseArea can narrow them
// to uint16_t and uint8_t without loss.
constexpr int32_t kRows = 16384;
constexpr int32_t kColumns = 256;
// AddSheet counts up from here, so the second sheet gets 0x102.
constexpr uint32_t kFirstSheetId = 0x101;
constexpr int32_t kAddressId = 1;
// Upper limit on freed blocks kept for reuse; beyond it FreePointer releases the memory at once.
constexpr size_t kSpares = 32;

// The entry points are plain functions without a host argument, so they reach the host through
// this pointer. It is the host constructed last, or null, in which case calls fail.
TestHost* current = nullptr;

// A null operand list is accepted only with a count of zero. Null entries within the list are
// caught later, in Call.
int32_t CallWithArray(int32_t function, HostOperand* result, int32_t count,
                      const HostOperand* const* operands) {
  if (current == nullptr || count < 0 || (count > 0 && operands == nullptr)) return kHostFailed;
  return current->Call(function, result, operands, count);
}

// Collects the variable arguments into an array, so that both entry points share Call. Each
// argument must really be a const HostOperand*, since va_arg cannot check it.
int32_t CallWithArguments(int32_t function, HostOperand* result, int32_t count, ...) {
  std::array<const HostOperand*, 32> operands;
  // The count is tested before any argument is read: 32 operands fill the array, and a 33rd would
  // be written past its end.
  if (current == nullptr || count < 0 || count > static_cast<int32_t>(operands.size())) {
    return kHostFailed;
  }
  va_list list;
  va_start(list, count);
  for (int32_t i = 0; i < count; ++i) operands[static_cast<size_t>(i)] = va_arg(list, const HostOperand*);
  va_end(list);
  return current->Call(function, result, operands.data(), count);
}

// Entry points are handed out under one common pointer type, so a caller must cast back to the
// signature that belongs to the ordinal before calling. An unknown ordinal gives null.
KVHostProcedure HostLookup(int32_t ordinal) {
  if (ordinal == kArgumentsOrdinal) return reinterpret_cast<KVHostProcedure>(&CallWithArguments);
  if (ordinal == kArrayOrdinal) return reinterpret_cast<KVHostProcedure>(&CallWithArray);
  if (ordinal == kDialogPresenterOrdinal) {
    return reinterpret_cast<KVHostProcedure>(&TestDialogPresenter);
  }
  return nullptr;
}


// Throws instead of returning a code: a setter passes the exception on to the test, while Call
// turns it into kHostFailed.
void CheckCell(int32_t row, int32_t column) {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) {
    throw std::out_of_range("cell outside the sheet");
  }
}

// Checks order and the last row; a last column needs no upper test, as 255 is both the largest
// uint8_t and the last column of a sheet.
bool ValidArea(const HostArea& area) {
  return area.firstRow <= area.lastRow && area.lastRow < kRows &&
         area.firstColumn <= area.lastColumn;
}

// Host text is counted: the first byte is the length and the characters follow without a
// terminator. The view points into the operand's own memory, so it must not outlive it. Any other
// operand type gives an empty view.
std::string_view OperandText(const HostOperand& operand) {
  if (operand.type != OperandType::kText || operand.value.text == nullptr) return {};
  return {reinterpret_cast<const char*>(operand.value.text + 1), operand.value.text[0]};
}

// Text, empty cells and errors give no value here; Coerce adds its own rules for text and empty
// cells on top of this.
std::optional<double> OperandNumber(const HostOperand& operand) {
  switch (operand.type) {
    case OperandType::kNumber:
      return operand.value.number;
    case OperandType::kInteger:
      return operand.value.integer;
    case OperandType::kBoolean:
      return operand.value.boolean != 0 ? 1.0 : 0.0;
    default:
      return std::nullopt;
  }
}

// Codes outside the listed ones also read as #N/A, so every code has a name.
std::string ErrorName(int16_t code) {
  switch (code) {
    case kErrorNull:
      return "#NULL!";
    case kErrorDivideByZero:
      return "#DIV/0!";
    case kErrorValue:
      return "#VALUE!";
    case kErrorReference:
      return "#REF!";
    case kErrorName:
      return "#NAME?";
    case kErrorNumber:
      return "#NUM!";
    default:
      return "#N/A";
  }
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3". The longest output, with
// sign, point and a three-digit exponent, fits the buffer easily.
std::string GeneralNumber(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

// The whole text as a number, as the host reads one.
std::optional<double> TextNumber(std::string_view text) {
  // strtod needs a terminating zero, which a string_view does not promise.
  std::string copy(text);
  if (copy.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // Parsing must reach the very end, so "12x" and "12 " are no numbers. Leading spaces pass,
  // because strtod skips them.
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

// Sizes are compared first, so the walk over b cannot run past its end. The casts to unsigned char
// matter because tolower is undefined for negative char values.
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// One side of an A1 range: "$B$7", "B" or "7"; columns and rows 1-based, 0 when absent.
bool ParseA1Side(std::string_view text, int32_t* column, int32_t* row) {
  // Reads an optional $, letters, an optional $ and digits, in that order. "$B$7" gives column 2
  // and row 7.
  size_t at = 0;
  *column = 0;
  *row = 0;
  if (at < text.size() && text[at] == '$') ++at;
  size_t letters = 0;
  // Letters act as base-26 digits from 1 to 26: "AB" is 1 * 26 + 2 = 28, and "IV" is 9 * 26 + 22 =
  // 256, the last column.
  while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at]))) {
    *column = *column * 26 + (std::toupper(static_cast<unsigned char>(text[at])) - 'A' + 1);
    ++at;
    // Stopping at a third letter, and below at a sixth digit, keeps the sums far from overflow
    // however long the text is.
    if (++letters > 2) return false;
  }
  // This $ belongs to the row. Without letters the row's $ was already taken above, so a second
  // one, as in "$$7", is refused.
  if (at < text.size() && text[at] == '$') {
    if (letters == 0) return false;
    ++at;
  }
  size_t digits = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    *row = *row * 10 + (text[at] - '0');
    ++at;
    if (++digits > 5) return false;
  }
  // Leftover characters mean the text is something else, such as a name, and a lone "$" holds no
  // reference at all.
  if (at != text.size() || (letters == 0 && digits == 0)) return false;
  // Zero means an absent part, so a row written as 0, as in "B0", must be refused here or it would
  // pass for a whole column.
  return *column <= kColumns && *row <= kRows && (digits == 0 || *row > 0);
}

// One side of an R1C1 range: "R7C2", "R7" or "C2".
bool ParseR1C1Side(std::string_view text, int32_t* column, int32_t* row) {
  *column = 0;
  *row = 0;
  size_t at = 0;
  // Needs at least one digit and a value above zero, so "R", "R0" and relative forms such as
  // "R[1]" fail.
  auto number = [&](int32_t* value) {
    size_t digits = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
      *value = *value * 10 + (text[at] - '0');
      ++at;
      if (++digits > 5) return false;
    }
    return digits > 0 && *value > 0;
  };
  if (at < text.size() && (text[at] == 'R' || text[at] == 'r')) {
    ++at;
    if (!number(row)) return false;
  }
  if (at < text.size() && (text[at] == 'C' || text[at] == 'c')) {
    ++at;
    if (!number(column)) return false;
  }
  // The row must come before the column: in "C2R7" the "R7" is left over and the text is refused.
  // The test on at rejects an empty text.
  return at == text.size() && at > 0 && *column <= kColumns && *row <= kRows;
}

// Turns the one-based sides into a zero-based area with its corners in order. Text without a colon
// counts as both sides, so "B7" becomes a single cell.
std::optional<HostArea> ParseArea(std::string_view text, bool a1) {
  const size_t colon = text.find(':');
  const std::string_view first = text.substr(0, colon);
  const std::string_view last = colon == std::string_view::npos ? first : text.substr(colon + 1);
  int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  const bool parsed = a1 ? ParseA1Side(first, &c1, &r1) && ParseA1Side(last, &c2, &r2)
                         : ParseR1C1Side(first, &c1, &r1) && ParseR1C1Side(last, &c2, &r2);
  // Both sides must name the same parts: "B:C" and "B2:C7" pass, while "B:C7" mixes a column with
  // a cell and is refused.
  if (!parsed || (c1 == 0) != (c2 == 0) || (r1 == 0) != (r2 == 0)) return std::nullopt;
  // In A1 style a lone column or row needs a colon: "B" alone is a name.
  if (a1 && colon == std::string_view::npos && (c1 == 0 || r1 == 0)) return std::nullopt;
  HostArea area{};
  // Corners may come in any order: "C7:B2" gives rows 1 to 6 and columns 1 to 2. A part left out
  // spans the sheet, so "B:B" covers rows 0 to 16383.
  area.firstRow = static_cast<uint16_t>(r1 == 0 ? 0 : std::min(r1, r2) - 1);
  area.lastRow = static_cast<uint16_t>(r1 == 0 ? kRows - 1 : std::max(r1, r2) - 1);
  area.firstColumn = static_cast<uint8_t>(c1 == 0 ? 0 : std::min(c1, c2) - 1);
  area.lastColumn = static_cast<uint8_t>(c1 == 0 ? kColumns - 1 : std::max(c1, c2) - 1);
  return area;
}

// Appends readable text for an operand. An array adds a size entry and then its values in stored
// order, so a 1 x 2 array of numbers gives three entries.
void DescribeOperand(const HostOperand& operand, std::vector<std::string>* out) {
  switch (operand.type) {
    case OperandType::kText:
      out->emplace_back(OperandText(operand));
      break;
    case OperandType::kInteger:
      out->push_back(std::to_string(operand.value.integer));
      break;
    case OperandType::kNumber:
      out->push_back(GeneralNumber(operand.value.number));
      break;
    case OperandType::kBoolean:
      out->push_back(operand.value.boolean != 0 ? "TRUE" : "FALSE");
      break;
    case OperandType::kMissing:
      out->push_back("(missing)");
      break;
    case OperandType::kArray: {
      const HostArray& array = operand.value.array;
      out->push_back("{" + std::to_string(array.rows) + " x " + std::to_string(array.columns) +
                     "}");
      // The size_t factor makes the product wide enough for any two 16-bit dimensions. An array
      // without values leaves just its size entry.
      for (size_t i = 0; array.values != nullptr && i < size_t{array.rows} * array.columns;
           ++i) {
        DescribeOperand(array.values[i], out);
      }
      break;
    }
    default:
      out->push_back("(type " + std::to_string(static_cast<int>(operand.type)) + ")");
  }
}

}  // namespace

// Takes a zero-based index: 27 gives 27 / 26 = 1 for "A" and 27 % 26 = 1 for "B", so "AB"; 255
// gives "IV". Two letters are enough for the sheet's 256 columns.
std::string HostColumnName(int32_t column) {
  std::string name;
  if (column >= 26) name.push_back(static_cast<char>('A' + column / 26 - 1));
  name.push_back(static_cast<char>('A' + column % 26));
  return name;
}

// Starts with one sheet and cell A1 selected, then takes over as the current host. A host
// constructed later replaces this one for all calls through the entry points.
TestHost::TestHost() {
  AddSheet("Sheet1");
  selection_ = {HostArea{0, 0, 0, 0}};
  current = this;
  KVSetHostLookup(&HostLookup);
}

TestHost* TestHost::Current() { return current; }

KVHostLookup TestHost::Lookup() { return &HostLookup; }

// Finds only the functions that Call passes to LogCommandCall, in call order. CallCount covers the
// rest.
std::vector<LoggedCall> TestHost::CallsOf(HostFunction function) const {
  std::vector<LoggedCall> calls;
  for (const LoggedCall& call : commandCalls_) {
    if (call.function == function) calls.push_back(call);
  }
  return calls;
}

// Records the operands as text at once, because they belong to the caller and may be gone when a
// test looks at the log.
int32_t TestHost::LogCommandCall(int32_t function, const HostOperand* const* operands,
                                 int32_t count, HostOperand* result) {
  LoggedCall call{static_cast<HostFunction>(function), {}};
  for (int32_t i = 0; i < count; ++i) DescribeOperand(*operands[i], &call.operands);
  commandCalls_.push_back(std::move(call));
  if (result != nullptr) {
    if (static_cast<HostFunction>(function) == HostFunction::kRegister) {
      result->type = OperandType::kNumber;
      // Each registration that asks for a result gets the next higher number, so a test can tell
      // the registrations apart.
      result->value.number = ++registered_;
    } else {
      result->type = OperandType::kBoolean;
      result->value.boolean = 1;
    }
  }
  return kHostSucceeded;
}

TestHost::~TestHost() {
  KVSetHostLookup(nullptr);
  // A host constructed later may have taken the pointer over, and it must then stay as it is.
  if (current == this) current = nullptr;
}

Sheet& TestHost::AddSheet(std::string_view name) {
  Sheet sheet;
  // Ids follow the position in sheets_, which stays unique because sheets are only ever added.
  sheet.id = kFirstSheetId + static_cast<uint32_t>(sheets_.size());
  sheet.name = name;
  // All columns exist from the start, though without cells, so a checked column index can be used
  // directly.
  sheet.columns.resize(kColumns);
  // Index 0 holds an empty text, so the first text set by SetText gets index 1.
  sheet.texts.emplace_back();
  sheets_.push_back(std::move(sheet));
  return sheets_.back();
}

Sheet& TestHost::ActiveSheet() { return sheets_[active_]; }

// The name must match exactly, case included. An unknown name leaves the active sheet unchanged,
// and among equal names the last one added wins.
void TestHost::Activate(std::string_view name) {
  for (size_t i = 0; i < sheets_.size(); ++i) {
    if (sheets_[i].name == name) active_ = i;
  }
}

void TestHost::SetNoActiveSheet(bool none) { noActiveSheet_ = none; }

void TestHost::SetFileName(std::string_view fileName) { ActiveSheet().fileName = fileName; }

// Writes to the active sheet. The parallel vectors of a column always have the same length, which
// reaches just past the highest row written, so an untouched column costs no cell memory.
void TestHost::SetCell(int32_t row, int32_t column, const Cell& cell) {
  CheckCell(row, column);
  SheetColumn& cells = ActiveSheet().columns[static_cast<size_t>(column)];
  if (cells.kinds.size() <= static_cast<size_t>(row)) {
    const size_t size = static_cast<size_t>(row) + 1;
    cells.numbers.resize(size);
    cells.kinds.resize(size, CellKind::kEmpty);
    cells.extras.resize(size);
  }
  CellKind& kind = cells.kinds[static_cast<size_t>(row)];
  // The old kind is counted out before the new one is counted in, so replacing a number by a
  // number leaves the count alone. Coerce relies on an exact count to choose its fast path.
  if (kind == CellKind::kNumber) --cells.numberCount;
  if (cell.kind == CellKind::kNumber) ++cells.numberCount;
  kind = cell.kind;
  cells.numbers[static_cast<size_t>(row)] = cell.number;
  // One slot serves either a text index or a code. Going through uint16_t keeps the code to 16
  // bits, so -1 is stored as 65535 and CellAt turns it back into -1.
  cells.extras[static_cast<size_t>(row)] =
      cell.kind == CellKind::kText ? cell.text : static_cast<uint16_t>(cell.code);
}

void TestHost::SetNumber(int32_t row, int32_t column, double value) {
  Cell cell;
  cell.kind = CellKind::kNumber;
  cell.number = value;
  SetCell(row, column, cell);
}

void TestHost::SetText(int32_t row, int32_t column, std::string_view text) {
  // The host's length byte cannot count beyond 255.
  if (text.size() > 255) throw std::length_error("a host text holds 255 characters");
  Sheet& sheet = ActiveSheet();
  Cell cell;
  cell.kind = CellKind::kText;
  // The index is taken before the append that creates the entry. Entries are not removed when a
  // cell is overwritten, so the indexes in other cells stay valid.
  cell.text = static_cast<uint32_t>(sheet.texts.size());
  sheet.texts.emplace_back(text);
  SetCell(row, column, cell);
}

void TestHost::SetBoolean(int32_t row, int32_t column, bool value) {
  Cell cell;
  cell.kind = CellKind::kBoolean;
  cell.code = value ? 1 : 0;
  SetCell(row, column, cell);
}

void TestHost::SetError(int32_t row, int32_t column, int16_t code) {
  Cell cell;
  cell.kind = CellKind::kError;
  cell.code = code;
  SetCell(row, column, cell);
}

// Kept apart from the cells, so a format can be set on an empty cell without storing any cell
// data.
void TestHost::SetFormat(int32_t row, int32_t column, std::string_view format) {
  CheckCell(row, column);
  ActiveSheet().formats[CellKey(row, column)] = format;
}

// Replaces the text that kGetCell reports for this cell. It remains in force when the cell's value
// changes later.
void TestHost::SetDisplayed(int32_t row, int32_t column, std::string_view text) {
  CheckCell(row, column);
  ActiveSheet().displayed[CellKey(row, column)] = text;
}

// Reads back what SetCell packed. A row within the sheet but past the stored cells gives a default
// Cell; a position outside the sheet throws.
Cell TestHost::CellAt(const Sheet& sheet, int32_t row, int32_t column) const {
  CheckCell(row, column);
  const SheetColumn& cells = sheet.columns[static_cast<size_t>(column)];
  Cell cell;
  const auto at = static_cast<size_t>(row);
  if (at >= cells.kinds.size()) return cell;
  cell.kind = cells.kinds[at];
  cell.number = cells.numbers[at];
  if (cell.kind == CellKind::kText) {
    cell.text = cells.extras[at];
  } else {
    cell.code = static_cast<int16_t>(cells.extras[at]);
  }
  return cell;
}

// Takes the areas without checking them, unlike a kSelect call. An empty list makes kSelection
// fail.
void TestHost::Select(std::vector<HostArea> areas) { selection_ = std::move(areas); }

// The definition is given without a leading "=", as kGetName adds one. Defining a name again
// replaces its text.
void TestHost::DefineName(std::string_view name, std::string_view definition) {
  names_[std::string(name)] = definition;
}

// Narrows the number exactly as Call does when counting, so both use the same slot. Calls that
// fail are counted too.
int64_t TestHost::CallCount(HostFunction function) const {
  return calls_[static_cast<uint16_t>(static_cast<int32_t>(function))];
}

const Sheet* TestHost::FindSheet(uint32_t id) const {
  for (const Sheet& sheet : sheets_) {
    if (sheet.id == id) return &sheet;
  }
  return nullptr;
}

// Ignores case, unlike Activate, and returns the first match, or null when there is none.
const Sheet* TestHost::FindSheetByName(std::string_view name) const {
  for (const Sheet& sheet : sheets_) {
    if (EqualNoCase(sheet.name, name)) return &sheet;
  }
  return nullptr;
}

// Resolves a reference to exactly one valid area and its sheet. A kReference carries its sheet id
// and works without an active sheet; a kSingleReference means the active sheet and fails when
// there is none. Several areas give no result.
std::optional<std::pair<const Sheet*, HostArea>> TestHost::FirstArea(
    const HostOperand& reference) const {
  if (reference.type == OperandType::kReference) {
    const Sheet* sheet = FindSheet(reference.value.reference.sheetId);
    const std::span<const HostArea> areas = AreasOf(reference.value.reference.areas);
    if (sheet == nullptr || areas.size() != 1 || !ValidArea(areas[0])) return std::nullopt;
    return std::make_pair(sheet, areas[0]);
  }
  if (reference.type == OperandType::kSingleReference && !noActiveSheet_ &&
      reference.value.single.count == 1 && ValidArea(reference.value.single.area)) {
    return std::make_pair(&sheets_[active_], reference.value.single.area);
  }
  return std::nullopt;
}

// Gives out a block that allocations_ owns. Its bytes are not cleared and may hold old contents
// from a reused block, so the caller must write all that will be read.
uint8_t* TestHost::Allocate(size_t bytes) {
  bytes = std::max<size_t>(bytes, 1);
  std::unique_ptr<uint8_t[]> storage;
  for (auto spare = spares_.begin(); spare != spares_.end(); ++spare) {
    // Only a spare of exactly the same size is reused, so the recorded size stays true for the
    // block.
    if (spare->bytes == bytes) {
      storage = std::move(spare->storage);
      spares_.erase(spare);
      break;
    }
  }
  if (storage == nullptr) storage.reset(new uint8_t[bytes]);
  uint8_t* pointer = storage.get();
  // Moving the owner does not move the memory, so the raw pointer stays valid and serves as the
  // key for the later free.
  allocations_.emplace(pointer, Block{bytes, std::move(storage)});
  return pointer;
}

// The text must have at most 255 characters: with 256 the length byte would wrap to 0. TextResult
// cuts its text before coming here. No terminator is written.
const uint8_t* TestHost::AllocateText(std::string_view text) {
  uint8_t* counted = Allocate(text.size() + 1);
  counted[0] = static_cast<uint8_t>(text.size());
  if (!text.empty()) std::memcpy(counted + 1, text.data(), text.size());
  return counted;
}

// Null is ignored. A pointer that is not recorded, including one already freed, is only counted in
// badFrees_, so the test goes on and can check the number.
void TestHost::FreePointer(const void* pointer) {
  if (pointer == nullptr) return;
  auto found = allocations_.find(pointer);
  if (found == allocations_.end()) {
    ++badFrees_;
    return;
  }
  // The block moves to the spares before its entry is erased, or the erase would release the
  // memory. A later request of the same size may then get the same address again.
  if (reuseMemory_ && spares_.size() < kSpares) {
    spares_.push_back(std::move(found->second));
  }
  allocations_.erase(found);
}

// The operand itself is not changed, so freeing it twice reaches FreePointer with the old pointer
// and is counted. Types without memory of their own need nothing.
void TestHost::FreeOperand(const HostOperand& operand) {
  switch (operand.type) {
    case OperandType::kText:
      FreePointer(operand.value.text);
      break;
    case OperandType::kReference:
      FreePointer(operand.value.reference.areas);
      break;
    case OperandType::kArray: {
      const void* values = operand.value.array.values;
      // Checked before the texts are touched, so an array that did not come from this host costs
      // one bad free and nothing more. Unlike other pointers, a null one counts here too.
      if (allocations_.count(values) == 0) {
        ++badFrees_;
        break;
      }
      // The texts come from the host's own list and not from the array's elements, so they are
      // freed even if the caller has overwritten the elements.
      auto texts = arrayTexts_.find(values);
      if (texts != arrayTexts_.end()) {
        for (const void* text : texts->second) FreePointer(text);
        arrayTexts_.erase(texts);
      }
      FreePointer(values);
      break;
    }
    default:
      break;
  }
}

// Without a result nothing is allocated, so no block is left that nobody could free. Longer text
// is cut to the 255 characters that a length byte can count.
void TestHost::TextResult(std::string_view text, HostOperand* result) {
  if (result == nullptr) return;
  result->type = OperandType::kText;
  result->value.text = AllocateText(text.substr(0, 255));
}

// Puts the count and all areas into one block, so that a single free releases the whole list. The
// areas are copied, and the result does not depend on the caller's vector.
void TestHost::ReferenceResult(uint32_t sheetId, const std::vector<HostArea>& areas,
                               HostOperand* result) {
  if (result == nullptr) return;
  uint8_t* bytes = Allocate(AreaListBytes(areas.size()));
  auto* list = new (bytes) HostAreaList{};
  list->count = static_cast<uint16_t>(areas.size());
  if (!areas.empty()) {
    // The areas are copied by offset from the block's start, because the list runs on behind its
    // header for as many areas as were counted.
    std::memcpy(bytes + offsetof(HostAreaList, areas), areas.data(),
                areas.size() * sizeof(HostArea));
  }
  result->type = OperandType::kReference;
  result->value.reference.areas = list;
  result->value.reference.sheetId = sheetId;
}

// The result must not be null. A text cell allocates a block that whoever receives the result has
// to free; the other kinds allocate nothing.
void TestHost::CellValue(const Sheet& sheet, int32_t row, int32_t column, HostOperand* result) {
  const Cell cell = CellAt(sheet, row, column);
  switch (cell.kind) {
    case CellKind::kEmpty:
      result->type = OperandType::kEmpty;
      break;
    case CellKind::kNumber:
      result->type = OperandType::kNumber;
      result->value.number = cell.number;
      break;
    case CellKind::kText:
      TextResult(sheet.texts[cell.text], result);
      break;
    case CellKind::kBoolean:
      result->type = OperandType::kBoolean;
      result->value.boolean = static_cast<uint16_t>(cell.code);
      break;
    case CellKind::kError:
      result->type = OperandType::kError;
      result->value.error = cell.code;
      break;
  }
}

// Like coercing the cell to text, but it returns a plain string and allocates no host memory. An
// empty cell gives an empty string.
std::string TestHost::CellText(const Sheet& sheet, int32_t row, int32_t column) const {
  const Cell cell = CellAt(sheet, row, column);
  switch (cell.kind) {
    case CellKind::kNumber:
      return GeneralNumber(cell.number);
    case CellKind::kText:
      return sheet.texts[cell.text];
    case CellKind::kBoolean:
      return cell.code != 0 ? "TRUE" : "FALSE";
    case CellKind::kError:
      return ErrorName(cell.code);
    case CellKind::kEmpty:
      break;
  }
  return {};
}

// Converts along one of three paths: to a reference, to an array, or to a scalar. References are
// resolved first, and a result that owns memory always gets blocks of its own.
int32_t TestHost::Coerce(const HostOperand& value, uint16_t type, HostOperand* result) {
  if (result == nullptr) return kHostFailed;
  const auto target = static_cast<OperandType>(type);
  const bool isReference =
      value.type == OperandType::kReference || value.type == OperandType::kSingleReference;
  // The area list is copied, with all its areas, so the source and the result can be freed
  // independently. A single reference becomes a list of one area on the active sheet.
  if (target == OperandType::kReference) {
    if (value.type == OperandType::kReference) {
      const std::span<const HostArea> areas = AreasOf(value.value.reference.areas);
      ReferenceResult(value.value.reference.sheetId, {areas.begin(), areas.end()}, result);
      return kHostSucceeded;
    }
    if (value.type == OperandType::kSingleReference && !noActiveSheet_) {
      ReferenceResult(sheets_[active_].id, {value.value.single.area}, result);
      return kHostSucceeded;
    }
    return kHostFailed;
  }
  if (target == OperandType::kArray) {
    if (!isReference) {
      // Text and arrays point to further memory and are refused. Other values are copied whole
      // into a 1 x 1 array.
      if (value.type == OperandType::kText || value.type == OperandType::kArray) {
        return kHostFailed;
      }
      auto* values = reinterpret_cast<HostOperand*>(Allocate(sizeof(HostOperand)));
      values[0] = value;
      result->type = OperandType::kArray;
      result->value.array = HostArray{values, 1, 1};
      return kHostSucceeded;
    }
    const auto found = FirstArea(value);
    if (!found) return kHostFailed;
    // Tested after the reference is resolved, so a bad reference still fails as such, and before
    // the allocation, so no block is left behind.
    if (uncalculated_) return kHostUncalculated;
    const auto [sheet, area] = *found;
    // Even the whole sheet, 16384 * 256 = 4194304 cells, fits in int32_t.
    const int32_t rows = area.lastRow - area.firstRow + 1;
    const int32_t columns = area.lastColumn - area.firstColumn + 1;
    auto* values = reinterpret_cast<HostOperand*>(
        Allocate(sizeof(HostOperand) * static_cast<size_t>(rows * columns)));
    std::vector<const void*> texts;
    // Cells are stored by column but the array is laid out by rows, so each column starts at its
    // own offset and steps by the row width. With three columns, row 2 of column 1 lands at 2 * 3
    // + 1 = 7.
    for (int32_t c = 0; c < columns; ++c) {
      const SheetColumn& cells = sheet->columns[static_cast<size_t>(area.firstColumn + c)];
      const size_t stored = cells.kinds.size();
      const auto first = static_cast<size_t>(area.firstRow);
      HostOperand* out = values + c;
      // A column of numbers only copies them, read well ahead.
      if (cells.numberCount == stored) {
        // Splits the rows at the end of the stored cells. With first 10, 5 rows and 12 stored, end
        // is 12: rows 10 and 11 are copied and rows 12 to 14 become empty.
        const size_t end = std::min(first + static_cast<size_t>(rows), stored);
        for (size_t row = first; row < end; ++row, out += columns) {
          // One prefetch for every eight doubles, or 64 bytes. The index is held to the last
          // stored cell, so the address stays inside the vector.
          if (row % 8 == 0) __builtin_prefetch(cells.numbers.data() + std::min(row + 256, stored - 1));
          out->type = OperandType::kNumber;
          out->value.number = cells.numbers[row];
        }
        // Starts at first when the area lies wholly below the stored cells, since end is then the
        // smaller of the two.
        for (size_t row = std::max(first, end); row < first + static_cast<size_t>(rows);
             ++row, out += columns) {
          out->type = OperandType::kEmpty;
        }
        continue;
      }
      for (int32_t r = 0; r < rows; ++r, out += columns) {
        const size_t row = first + static_cast<size_t>(r);
        const CellKind kind = row < stored ? cells.kinds[row] : CellKind::kEmpty;
        if (kind == CellKind::kNumber) {
          out->type = OperandType::kNumber;
          out->value.number = cells.numbers[row];
        } else if (kind == CellKind::kEmpty) {
          out->type = OperandType::kEmpty;
        } else {
          CellValue(*sheet, static_cast<int32_t>(row), area.firstColumn + c, out);
          // Each text is a separate block, remembered so that freeing the array can free it as
          // well.
          if (out->type == OperandType::kText) texts.push_back(out->value.text);
        }
      }
    }
    // Arrays without text get no entry, and FreeOperand allows for that.
    if (!texts.empty()) arrayTexts_[values] = std::move(texts);
    result->type = OperandType::kArray;
    result->value.array =
        HostArray{values, static_cast<uint16_t>(rows), static_cast<uint16_t>(columns)};
    return kHostSucceeded;
  }
  // The scalar types: a reference stands for its one cell.
  HostOperand scalar = value;
  // Holds what was read from a cell, apart from the caller's value, so that the end of the method
  // frees a text made here and leaves the caller's text alone.
  HostOperand cellValue{{}, OperandType::kEmpty};
  if (isReference) {
    const auto found = FirstArea(value);
    // An area of more than one cell has no single value and fails.
    if (!found || found->second.firstRow != found->second.lastRow ||
        found->second.firstColumn != found->second.lastColumn) {
      return kHostFailed;
    }
    CellValue(*found->first, found->second.firstRow, found->second.firstColumn, &cellValue);
    scalar = cellValue;
  }
  int32_t code = kHostFailed;
  std::optional<double> number = OperandNumber(scalar);
  if (target == OperandType::kText) {
    std::string text;
    code = kHostSucceeded;
    switch (scalar.type) {
      case OperandType::kNumber:
        text = GeneralNumber(scalar.value.number);
        break;
      case OperandType::kInteger:
        text = std::to_string(scalar.value.integer);
        break;
      case OperandType::kBoolean:
        text = scalar.value.boolean != 0 ? "TRUE" : "FALSE";
        break;
      case OperandType::kError:
        text = ErrorName(scalar.value.error);
        break;
      case OperandType::kText:
        text = OperandText(scalar);
        break;
      // Both become an empty text, and the conversion succeeds.
      case OperandType::kEmpty:
      case OperandType::kMissing:
        break;
      default:
        code = kHostFailed;
    }
    if (code == kHostSucceeded) TextResult(text, result);
  } else if (target == OperandType::kNumber || target == OperandType::kInteger) {
    // Text counts only if all of it reads as a number, and an empty cell counts as 0. Neither
    // holds for the boolean target below.
    if (scalar.type == OperandType::kText) number = TextNumber(OperandText(scalar));
    if (scalar.type == OperandType::kEmpty) number = 0.0;
    if (number && target == OperandType::kNumber) {
      result->type = OperandType::kNumber;
      result->value.number = *number;
      code = kHostSucceeded;
    } else if (number && *number >= -32768.5 && *number < 32767.5) {
      result->type = OperandType::kInteger;
      result->value.integer = static_cast<int16_t>(std::lround(*number));
      code = kHostSucceeded;
    }
  } else if (target == OperandType::kBoolean) {
    // Text must be one of the two words, in any case, so "1" fails as text while the number 1
    // gives true. An empty cell fails too.
    if (scalar.type == OperandType::kText) {
      if (EqualNoCase(OperandText(scalar), "TRUE")) number = 1.0;
      if (EqualNoCase(OperandText(scalar), "FALSE")) number = 0.0;
    }
    if (number) {
      result->type = OperandType::kBoolean;
      result->value.boolean = *number != 0.0 ? 1 : 0;
      code = kHostSucceeded;
    }
  }
  // Reached on success and failure alike once a cell was read. The result has its own copy by now,
  // so the temporary text can go.
  if (cellValue.type == OperandType::kText) FreePointer(cellValue.value.text);
  return code;
}

// Takes an info word and a reference, and answers for the area's top left cell. The word must
// match exactly, lower case included.
int32_t TestHost::CellInfo(const HostOperand* const* operands, int32_t count,
                           HostOperand* result) {
  if (count != 2 || result == nullptr || operands[0]->type != OperandType::kText) {
    return kHostFailed;
  }
  const auto found = FirstArea(*operands[1]);
  if (!found) return kHostFailed;
  const auto [sheet, area] = *found;
  const std::string_view info = OperandText(*operands[0]);
  if (info == "contents") {
    CellValue(*sheet, area.firstRow, area.firstColumn, result);
  } else if (info == "type") {
    const CellKind kind = CellAt(*sheet, area.firstRow, area.firstColumn).kind;
    // Empty cells give "b", text gives "l" and all other kinds, errors included, give "v".
    TextResult(kind == CellKind::kEmpty ? "b" : kind == CellKind::kText ? "l" : "v", result);
  } else if (info == "format") {
    auto format = sheet->formats.find(CellKey(area.firstRow, area.firstColumn));
    TextResult(format == sheet->formats.end() ? "General" : format->second, result);
  } else if (info == "filename") {
    TextResult(sheet->fileName, result);
  } else {
    return kHostFailed;
  }
  return kHostSucceeded;
}

// Splits the text at commas into areas that must all lie on one sheet. "Sheet1!A1:B2,Sheet1!D4"
// gives two areas; a part without a sheet name means the active sheet.
std::optional<ParsedReference> TestHost::ParseReferenceText(std::string_view text,
                                                            bool a1) const {
  ParsedReference parsed;
  bool sheetKnown = false;
  size_t start = 0;
  // The equal sign lets an empty text run once and makes a trailing comma yield a final empty
  // part, which is refused below. After the last part, start is one past the size and the loop
  // ends.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view part = text.substr(start, comma - start);
    start = comma + 1;
    const Sheet* sheet = noActiveSheet_ ? nullptr : &sheets_[active_];
    const size_t bang = part.find('!');
    if (bang != std::string_view::npos) {
      // With nothing before the mark, as in "!A1", the active sheet stays.
      if (bang > 0) sheet = FindSheetByName(part.substr(0, bang));
      part = part.substr(bang + 1);
    }
    if (sheet == nullptr) return std::nullopt;
    if (sheetKnown && sheet->id != parsed.sheetId) return std::nullopt;
    sheetKnown = true;
    parsed.sheetId = sheet->id;
    // A sheet without a range, such as "Sheet1!", succeeds with no areas when it stands alone. In
    // a comma list an empty part makes the whole text invalid.
    if (part.empty()) {
      if (text.find(',') != std::string_view::npos) return std::nullopt;
      return parsed;
    }
    const std::optional<HostArea> area = ParseArea(part, a1);
    if (!area) return std::nullopt;
    parsed.areas.push_back(*area);
  }
  return parsed;
}

int32_t TestHost::TextRef(const HostOperand* const* operands, int32_t count,
                          HostOperand* result) {
  if (count < 1 || count > 2 || result == nullptr || operands[0]->type != OperandType::kText) {
    return kHostFailed;
  }
  bool a1 = true;
  // The optional second operand picks the style: zero means R1C1, and any other number, like
  // leaving it out, means A1.
  if (count == 2) {
    const std::optional<double> style = OperandNumber(*operands[1]);
    if (!style) return kHostFailed;
    a1 = *style != 0.0;
  }
  const std::optional<ParsedReference> parsed = ParseReferenceText(OperandText(*operands[0]), a1);
  if (!parsed) return kHostFailed;
  // The sheet was found but no cells were named, which is reported as a #REF! value in a
  // successful call. Text that cannot be parsed fails the call itself.
  if (parsed->areas.empty()) {
    result->type = OperandType::kError;
    result->value.error = kErrorReference;
    return kHostSucceeded;
  }
  ReferenceResult(parsed->sheetId, parsed->areas, result);
  return kHostSucceeded;
}

// Single entry for all host functions. A return code of success can still carry an error value in
// the result, as kNames and kGetName do, so callers have to look at both.
int32_t TestHost::Call(int32_t function, HostOperand* result, const HostOperand* const* operands,
                       int32_t count) {
  // Counted first, so calls that are made to fail or have bad operands still show up in CallCount.
  ++calls_[static_cast<uint16_t>(function)];
  // Lets a test force failure of chosen functions before they have any effect.
  if (!failing_.empty() && failing_.count(function) != 0) return kHostFailed;
  // Checked once here, so the cases below can dereference any operand within the count.
  for (int32_t i = 0; i < count; ++i) {
    if (operands[i] == nullptr) return kHostFailed;
  }
  // Exceptions from cell checks or allocation end as kHostFailed and do not pass through the entry
  // points into the add-in.
  try {
    switch (static_cast<HostFunction>(function)) {
      case HostFunction::kFree:
        for (int32_t i = 0; i < count; ++i) FreeOperand(*operands[i]);
        return kHostSucceeded;
      case HostFunction::kSheetId:
        if (noActiveSheet_ || result == nullptr) return kHostFailed;
        result->type = OperandType::kReference;
        // Carries only the sheet id. The area list is null, so freeing this result does nothing.
        result->value.reference = HostMultiReference{nullptr, sheets_[active_].id};
        return kHostSucceeded;
      case HostFunction::kWindowHandle:
        if (result == nullptr) return kHostFailed;
        result->type = OperandType::kInteger;
        result->value.integer = windowHandle_;
        return kHostSucceeded;
      case HostFunction::kSelection:
        if (noActiveSheet_ || selection_.empty()) return kHostFailed;
        ReferenceResult(sheets_[active_].id, selection_, result);
        return kHostSucceeded;
      case HostFunction::kSelect: {
        if (count < 1) return kHostFailed;
        std::vector<HostArea> areas;
        if (operands[0]->type == OperandType::kReference) {
          const std::span<const HostArea> found = AreasOf(operands[0]->value.reference.areas);
          areas.assign(found.begin(), found.end());
        } else if (operands[0]->type == OperandType::kSingleReference) {
          areas.push_back(operands[0]->value.single.area);
        }
        // The selection is replaced only after all areas have passed, so a failed call keeps the
        // old one.
        if (areas.empty() || !std::all_of(areas.begin(), areas.end(), ValidArea)) {
          return kHostFailed;
        }
        selection_ = areas;
        return kHostSucceeded;
      }
      case HostFunction::kSelectLastCell: {
        if (noActiveSheet_) return kHostFailed;
        int32_t lastRow = 0;
        int32_t lastColumn = 0;
        const Sheet& sheet = sheets_[active_];
        // Each column is searched from the bottom up to its first filled cell. The largest row and
        // the last filled column are combined, so data in A10 and C2 selects C10, a cell that may
        // be empty itself. An empty sheet selects A1.
        for (int32_t column = 0; column < kColumns; ++column) {
          const std::vector<CellKind>& kinds = sheet.columns[static_cast<size_t>(column)].kinds;
          for (int32_t row = static_cast<int32_t>(kinds.size()) - 1; row >= 0; --row) {
            if (kinds[static_cast<size_t>(row)] != CellKind::kEmpty) {
              lastRow = std::max(lastRow, row);
              lastColumn = column;
              break;
            }
          }
        }
        selection_ = {HostArea{static_cast<uint16_t>(lastRow), static_cast<uint16_t>(lastRow),
                               static_cast<uint8_t>(lastColumn),
                               static_cast<uint8_t>(lastColumn)}};
        if (result != nullptr) {
          result->type = OperandType::kBoolean;
          result->value.boolean = 1;
        }
        return kHostSucceeded;
      }
      case HostFunction::kCell:
        return CellInfo(operands, count, result);
      case HostFunction::kGetCell: {
        if (count != 2 || result == nullptr) return kHostFailed;
        const std::optional<double> info = OperandNumber(*operands[0]);
        const auto found = FirstArea(*operands[1]);
        // Only info 53 is answered: the text set by SetDisplayed, or else the cell's value as
        // text.
        if (!info || *info != 53.0 || !found) return kHostFailed;
        const auto [sheet, area] = *found;
        auto shown = sheet->displayed.find(CellKey(area.firstRow, area.firstColumn));
        TextResult(shown != sheet->displayed.end()
                       ? shown->second
                       : CellText(*sheet, area.firstRow, area.firstColumn),
                   result);
        return kHostSucceeded;
      }
      case HostFunction::kAddress: {
        if (count < 2 || result == nullptr) return kHostFailed;
        const std::optional<double> row = OperandNumber(*operands[0]);
        const std::optional<double> column = OperandNumber(*operands[1]);
        // Row and column count from 1, and fractions are cut off below. Row 7 with column 28 gives
        // "$AB$7".
        if (!row || !column || *row < 1 || *row > kRows || *column < 1 || *column > kColumns) {
          return kHostFailed;
        }
        TextResult("$" + HostColumnName(static_cast<int32_t>(*column) - 1) + "$" +
                       std::to_string(static_cast<int32_t>(*row)),
                   result);
        return kHostSucceeded;
      }
      case HostFunction::kTextRef:
        return TextRef(operands, count, result);
      case HostFunction::kNames: {
        if (result == nullptr) return kHostFailed;
        // Having no names is a #N/A value in a successful call, not an empty array.
        if (names_.empty()) {
          result->type = OperandType::kError;
          result->value.error = kErrorNotAvailable;
          return kHostSucceeded;
        }
        auto* values =
            reinterpret_cast<HostOperand*>(Allocate(sizeof(HostOperand) * names_.size()));
        size_t i = 0;
        // The names form one row. Their text blocks are recorded with the array, so one kFree call
        // on it releases everything.
        std::vector<const void*> texts;
        for (const auto& [name, definition] : names_) {
          TextResult(name, &values[i]);
          texts.push_back(values[i++].value.text);
        }
        arrayTexts_[values] = std::move(texts);
        result->type = OperandType::kArray;
        result->value.array = HostArray{values, 1, static_cast<uint16_t>(names_.size())};
        return kHostSucceeded;
      }
      case HostFunction::kGetName: {
        if (count != 1 || result == nullptr || operands[0]->type != OperandType::kText) {
          return kHostFailed;
        }
        std::string_view name = OperandText(*operands[0]);
        // One leading "!" is dropped, so "!Rate" and "Rate" find the same name. An unknown name
        // gives a #NAME? value in a successful call.
        if (!name.empty() && name[0] == '!') name.remove_prefix(1);
        auto found = names_.find(std::string(name));
        if (found == names_.end()) {
          result->type = OperandType::kError;
          result->value.error = kErrorName;
        } else {
          TextResult("=" + found->second, result);
        }
        return kHostSucceeded;
      }
      case HostFunction::kCoerce: {
        if (count != 2) return kHostFailed;
        const std::optional<double> type = OperandNumber(*operands[1]);
        if (!type) return kHostFailed;
        return Coerce(*operands[0], static_cast<uint16_t>(*type), result);
      }
      case HostFunction::kRegister:
      case HostFunction::kSetName:
      case HostFunction::kAddCommand:
      case HostFunction::kDeleteCommand:
        return LogCommandCall(function, operands, count, result);
      case HostFunction::kEnableMessages:
        messagesEnabled_ = true;
        return kHostSucceeded;
      case HostFunction::kDisableMessages:
        messagesEnabled_ = false;
        return kHostSucceeded;
      case HostFunction::kLibraryName:
        if (result == nullptr) return kHostFailed;
        TextResult(libraryName_, result);
        return kHostSucceeded;
      case HostFunction::kAlert: {
        if (count < 1 || operands[0]->type != OperandType::kText) return kHostFailed;
        Alert alert;
        alert.text = OperandText(*operands[0]);
        // A second operand that is not a number gives type 0; without one, the Alert keeps its
        // default type.
        if (count > 1) alert.type = static_cast<int32_t>(OperandNumber(*operands[1]).value_or(0));
        alerts_.push_back(alert);
        if (result != nullptr) {
          result->type = OperandType::kBoolean;
          result->value.boolean = 1;
        }
        return kHostSucceeded;
      }
      default:
        return kHostFailed;
    }
  } catch (const std::exception&) {
    return kHostFailed;
  }
}

// Callers hold only the address of link_.object. The static methods cast it back to Link to find
// the owner, which works only while object is the first member of Link.
TestRangeObject::TestRangeObject() : link_{{nullptr}, this}, pointer_(&link_.object) {
  static const DispatchTable table = {&TestRangeObject::GetIdOfName, &TestRangeObject::Invoke};
  link_.object.table = &table;
}

// Also drops a variant set earlier, which would otherwise win in Invoke.
void TestRangeObject::SetAddress(std::u16string address) {
  addresses_ = {std::move(address)};
  array_ = false;
  variant_.reset();
}

// The answer is an array from now on, even with one address or none.
void TestRangeObject::SetAddresses(std::vector<std::u16string> addresses) {
  addresses_ = std::move(addresses);
  array_ = true;
  variant_.reset();
}

// Returned as it stands in place of the addresses, until SetAddress or SetAddresses is called.
void TestRangeObject::SetAddressVariant(const Variant& variant) { variant_ = variant; }

int32_t TestRangeObject::GetIdOfName(DispatchObject* self, const char16_t* name,
                                     uint32_t /*locale*/, int32_t* dispatchId) {
  auto* owner = reinterpret_cast<Link*>(self)->owner;
  // A negative status_ stands for a failing object and is returned before the name is looked at.
  if (owner->status_ < 0) return owner->status_;
  if (std::u16string_view(name) != u"Address") return kAutomationUnknownName;
  *dispatchId = kAddressId;
  return kAutomationSucceeded;
}

// Counts every call, even one refused for its id or flags. The variant set by a test comes first,
// then the array, then the single address.
int32_t TestRangeObject::Invoke(DispatchObject* self, int32_t dispatchId, uint32_t /*locale*/,
                                uint16_t flags, Variant* result) {
  auto* owner = reinterpret_cast<Link*>(self)->owner;
  ++owner->invocations_;
  if (dispatchId != kAddressId || flags != kPropertyGet) return kAutomationUnknownName;
  if (owner->variant_) {
    *result = *owner->variant_;
    return kAutomationSucceeded;
  }
  // Rebuilt on each call. The strings point into addresses_ and the array into elements_, so a
  // result holds only until the next call that rebuilds them or a change of the addresses.
  owner->elements_.clear();
  for (const std::u16string& address : owner->addresses_) {
    Variant element{VariantType::kString, {}};
    element.value.string =
        VariantString{address.data(), static_cast<uint32_t>(address.size())};
    owner->elements_.push_back(element);
  }
  if (owner->array_) {
    result->type = VariantType::kVariantArray;
    result->value.array =
        VariantArray{owner->elements_.data(), static_cast<uint32_t>(owner->elements_.size())};
  } else if (!owner->elements_.empty()) {
    *result = owner->elements_[0];
  } else {
    result->type = VariantType::kEmpty;
  }
  return kAutomationSucceeded;
}

}  // namespace tolvex::test_host
