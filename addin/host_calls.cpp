/*
 * Carries requests to the host through callbacks that KVSetHostLookup stores in one shared link.
 * Operands are carved from one shared arena, passed in a single call and dropped when CallHost
 * returns, so a pointer to one must not be kept for a second call. Results come back in a
 * HostResult, which returns the host's memory through the same link. The cell, address and name
 * helpers are built from these pieces. Neither the link nor the arena is locked.
 */
#include "addin/host_calls.h"

#include <cstring>
#include <new>

#include "addin/addin_strings.h"
#include "addin/failure_codes.h"
#include "addin/host_text.h"

namespace tolvex {

namespace {

HostLink hostLink;
TempOperandArena arena;

constexpr int32_t kOperandAlignment = alignof(HostOperand);
// The length is stored in one leading byte, which can count no further than this.
constexpr size_t kCountedTextLimit = 255;
constexpr int16_t kInformationAlert = 2;

HostOperand* NewTempOperand(OperandType type) {
  uint8_t* bytes = AllocTempOperand(sizeof(HostOperand));
  if (bytes == nullptr) return nullptr;
  auto* operand = new (bytes) HostOperand{};
  operand->type = type;
  return operand;
}

// A sheet id comes as a reference without areas: nothing to give back.
bool HoldsHostMemory(const HostOperand& operand) {
  switch (operand.type) {
    case OperandType::kText:
      return operand.value.text != nullptr;
    case OperandType::kReference:
      return operand.value.reference.areas != nullptr;
    case OperandType::kArray:
      return operand.value.array.values != nullptr;
    default:
      return false;
  }
}

}  // namespace

const HostLink& GetHostLink() { return hostLink; }

void ResetHostLink() { hostLink = HostLink{}; }

void ResetTempOperands() { arena.fill = 0; }

int32_t TempOperandFill() { return arena.fill; }

uint8_t* AllocTempOperand(int32_t n) {
  if (n < 0) return nullptr;
  // Rounding up keeps the next operand aligned: with an alignment of 8, a request for 9 bytes
  // takes 16.
  const int32_t rounded = (n + kOperandAlignment - 1) / kOperandAlignment * kOperandAlignment;
  // Compared with the room left before the fill moves, so a refused request uses up nothing.
  if (rounded > kTempOperandArenaBytes - arena.fill) return nullptr;
  uint8_t* bytes = arena.bytes.data() + arena.fill;
  arena.fill += rounded;
  return bytes;
}

HostOperand* TempNumber(double value) {
  HostOperand* operand = NewTempOperand(OperandType::kNumber);
  if (operand != nullptr) operand->value.number = value;
  return operand;
}

HostOperand* TempText(std::string_view text) {
  if (text.size() > kCountedTextLimit) return nullptr;
  HostOperand* operand = NewTempOperand(OperandType::kText);
  if (operand == nullptr) return nullptr;
  // One byte more than the text, for the length in front; no terminating zero is written. If this
  // fails, the operand already carved stays unused until the arena is emptied.
  uint8_t* counted = AllocTempOperand(static_cast<int32_t>(text.size() + 1));
  if (counted == nullptr) return nullptr;
  counted[0] = static_cast<uint8_t>(text.size());
  if (!text.empty()) std::memcpy(counted + 1, text.data(), text.size());
  operand->value.text = counted;
  return operand;
}

HostOperand* TempBoolean(bool flag) {
  HostOperand* operand = NewTempOperand(OperandType::kBoolean);
  if (operand != nullptr) operand->value.boolean = flag ? 1 : 0;
  return operand;
}

HostOperand* TempInteger(int16_t value) {
  HostOperand* operand = NewTempOperand(OperandType::kInteger);
  if (operand != nullptr) operand->value.integer = value;
  return operand;
}

HostOperand* TempSheetReference(uint32_t sheetId, uint16_t firstRow, uint16_t lastRow,
                                uint8_t firstColumn, uint8_t lastColumn) {
  // Usually runs while a caller's operand list is half built, as in GetCellText after its
  // "contents" text. An ordinary CallHost here would empty the arena under that text. The active
  // sheet is asked for even when a sheet id is given, so without one there is no reference at all.
  HostResult active;
  if (CallHostKeepingOperands(HostFunction::kSheetId, active.Fill()) != kHostSucceeded ||
      active->type != OperandType::kReference) {
    return nullptr;
  }
  HostOperand* operand = NewTempOperand(OperandType::kReference);
  if (operand == nullptr) return nullptr;
  uint8_t* bytes = AllocTempOperand(static_cast<int32_t>(AreaListBytes(1)));
  if (bytes == nullptr) return nullptr;
  auto* list = new (bytes) HostAreaList{};
  list->count = 1;
  list->areas[0] = HostArea{firstRow, lastRow, firstColumn, lastColumn};
  operand->value.reference.areas = list;
  operand->value.reference.sheetId = sheetId != 0 ? sheetId : active->value.reference.sheetId;
  return operand;
}

HostOperand* TempCellReference(uint32_t sheetId, uint16_t row, uint8_t column) {
  return TempSheetReference(sheetId, row, row, column, column);
}

int32_t CallHost(HostFunction function, HostOperand* result,
                 std::initializer_list<const HostOperand*> operands) {
  return CallHostWithOperands(function, result, {operands.begin(), operands.size()});
}

int32_t CallHostWithOperands(HostFunction function, HostOperand* result,
                             std::span<const HostOperand* const> operands) {
  int32_t code = kHostFailed;
  bool complete = true;
  // A constructor that found no room answers null, and checking here lets callers nest
  // constructors in the operand list without testing each one.
  for (const HostOperand* operand : operands) complete = complete && operand != nullptr;
  if (!complete) {
    code = kMissingTempOperand;
  } else if (hostLink.withArray != nullptr) {
    code = hostLink.withArray(static_cast<int32_t>(function), result,
                              static_cast<int32_t>(operands.size()), operands.data());
  }
  // Runs after refused and failed calls as well, so leftovers of one call cannot starve the next.
  // Operands held outside the arena, such as a HostResult's, are unaffected.
  ResetTempOperands();
  return code;
}

int32_t CallHostKeepingOperands(HostFunction function, HostOperand* result) {
  if (hostLink.withArguments == nullptr) return kHostFailed;
  return hostLink.withArguments(static_cast<int32_t>(function), result, 0);
}

void HostResult::Release() {
  // Calls the host directly instead of through CallHost, which would empty the arena.
  // TempSheetReference depends on this: its result is released on return, when the new reference
  // already lies there.
  if (HoldsHostMemory(operand_) && hostLink.withArray != nullptr) {
    const HostOperand* operands[] = {&operand_};
    hostLink.withArray(static_cast<int32_t>(HostFunction::kFree), nullptr, 1, operands);
  }
  // Marking the operand as empty makes a second release, such as the destructor's after Fill, do
  // nothing.
  operand_ = HostOperand{{}, OperandType::kNone};
}

// The value must not belong to the same result, because Fill releases what that result holds
// before the host reads the value.
int32_t CoerceOperand(const HostOperand* value, OperandType type, HostResult* result) {
  return CallHost(HostFunction::kCoerce, result->Fill(),
                  {value, TempInteger(static_cast<int16_t>(type))});
}

OwnedAreaList MakeAreaList(std::span<const HostArea> areas) {
  OwnedAreaList owned;
  owned.bytes.reset(new (std::nothrow) uint8_t[AreaListBytes(areas.size())]);
  if (owned.bytes == nullptr) return owned;
  auto* list = new (owned.bytes.get()) HostAreaList{};
  list->count = static_cast<uint16_t>(areas.size());
  if (!areas.empty()) {
    // Copied by byte offset into a block sized for the whole list, whose areas run on behind the
    // header.
    std::memcpy(owned.bytes.get() + offsetof(HostAreaList, areas), areas.data(),
                areas.size() * sizeof(HostArea));
  }
  return owned;
}

// Empties the arena like any CallHost, so call it before building operands, not between them.
bool GetActiveSheetId(uint32_t* sheetId) {
  HostResult active;
  if (CallHost(HostFunction::kSheetId, active.Fill(), {}) != kHostSucceeded ||
      active->type != OperandType::kReference) {
    return false;
  }
  *sheetId = active->value.reference.sheetId;
  return true;
}

std::string OperandText(const HostOperand& operand) {
  if (operand.type != OperandType::kText) return {};
  return CountedToCString(operand.value.text);
}

std::string CountedToCString(const uint8_t* counted) { return std::string(CountedText(counted)); }

void ShowHostAlert(std::string_view text) {
  // The cut matters: a longer text would make TempText answer null, and the alert would silently
  // not be shown.
  CallHost(HostFunction::kAlert, nullptr,
           {TempText(text.substr(0, kCountedTextLimit)), TempInteger(kInformationAlert)});
}

std::string GetCellText(uint32_t sheetId, uint16_t row, uint8_t column) {
  HostResult contents;
  if (CallHost(HostFunction::kCell, contents.Fill(),
               {TempText("contents"), TempCellReference(sheetId, row, column)}) !=
      kHostSucceeded) {
    return {};
  }
  if (contents->type == OperandType::kText) return OperandText(*contents);
  // A number or other non-text content is converted by the host into a second result, while the
  // first stays alive as the source.
  HostResult text;
  if (CoerceOperand(&*contents, OperandType::kText, &text) != kHostSucceeded) return {};
  return OperandText(*text);
}

bool FormatRangeAddress(uint16_t firstRow, uint16_t lastRow, uint8_t firstColumn,
                        uint8_t lastColumn, std::string* address) {
  auto cellAddress = [](uint16_t row, uint8_t column, std::string* text) {
    HostResult result;
    if (CallHost(HostFunction::kAddress, result.Fill(),
                 {TempInteger(static_cast<int16_t>(row + 1)),
                  TempInteger(static_cast<int16_t>(column + 1))}) != kHostSucceeded ||
        result->type != OperandType::kText) {
      return false;
    }
    *text = OperandText(*result);
    return true;
  };
  std::string first;
  if (!cellAddress(firstRow, firstColumn, &first)) return false;
  if (firstRow != lastRow || firstColumn != lastColumn) {
    std::string last;
    // The caller's address is written only after both corners succeed, so a failure leaves it
    // unchanged.
    if (!cellAddress(lastRow, lastColumn, &last)) return false;
    first += ":" + last;
  }
  *address = first;
  return true;
}

std::string GetWorkbookName() {
  std::string name;
  // Loaded first because each early return below falls back on it.
  LoadAddInString(kUntitledString, &name);
  HostResult file;
  if (CallHost(HostFunction::kCell, file.Fill(),
               {TempText("filename"), TempCellReference(0, 0, 0)}) != kHostSucceeded) {
    return name;
  }
  std::string text;
  if (file->type == OperandType::kText) {
    text = OperandText(*file);
  } else {
    HostResult coerced;
    if (CoerceOperand(&*file, OperandType::kText, &coerced) != kHostSucceeded) return name;
    text = OperandText(*coerced);
  }
  // An unsaved workbook has an empty file name: the host cannot name it.
  if (text.empty()) return name;
  // Either separator ends the folder part: "C:\data\book.xls" gives "book.xls", and a text without
  // one is returned whole.
  const size_t separator = text.find_last_of("\\/");
  return separator == std::string::npos ? text : text.substr(separator + 1);
}

uint32_t GetHostWindow() {
  HostResult handle;
  if (CallHostKeepingOperands(HostFunction::kWindowHandle, handle.Fill()) != kHostSucceeded) {
    return 0;
  }
  if (handle->type != OperandType::kInteger) return 0;
  // Through the unsigned type, so a handle with its top bit set is not sign-extended: -1 becomes
  // 65535, not 4294967295.
  return static_cast<uint16_t>(handle->value.integer);
}

int CompareNoCase(const char* a, const char* b) {
  auto lower = [](char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code;
  };
  // Testing the end of a is enough: if b ends first, its zero differs from a's character and stops
  // the loop. Only A to Z are folded; other bytes compare by unsigned value.
  while (*a != '\0' && lower(*a) == lower(*b)) {
    ++a;
    ++b;
  }
  return lower(*a) - lower(*b);
}

void AddInEntryHook() {}

}  // namespace tolvex

extern "C" void KVSetHostLookup(KVHostLookup lookup) {
  // Clearing first means a null lookup disconnects the add-in, after which host calls answer
  // kHostFailed.
  tolvex::ResetHostLink();
  if (lookup == nullptr) return;
  tolvex::HostLink found;
  found.withArguments =
      reinterpret_cast<tolvex::HostCallWithArguments>(lookup(tolvex::kArgumentsOrdinal));
  found.withArray = reinterpret_cast<tolvex::HostCallWithArray>(lookup(tolvex::kArrayOrdinal));
  const auto presenter =
      reinterpret_cast<KVDialogPresenterProcedure>(lookup(tolvex::kDialogPresenterOrdinal));
  // This ordinal yields a procedure rather than the presenter itself, so it is called once here
  // and its answer is kept.
  if (presenter != nullptr) found.dialogs = presenter();
  tolvex::hostLink = found;
}
