#pragma once
// A spreadsheet host for the add-in's tests and benchmark: sheets of 16,384 by 256 cells with
// values, formats and displayed texts, the selection, defined names, and the host functions
// the add-in calls. It connects itself through the add-in's lookup while it lives, records
// the alerts it is asked to show and counts the memory it hands out.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "addin/automation.h"
#include "addin/host_interface.h"

namespace tolvex::test_host {

enum class CellKind : uint8_t { kEmpty, kNumber, kText, kBoolean, kError };

struct Cell {
  double number = 0.0;
  uint32_t text = 0;   // index into the sheet's texts
  int16_t code = 0;    // the boolean or the error number
  CellKind kind = CellKind::kEmpty;
};

// One column's cells, a field to an array, so that a column of numbers reads densely.
struct SheetColumn {
  std::vector<double> numbers;
  std::vector<CellKind> kinds;
  std::vector<uint32_t> extras;  // the text's index, the boolean or the error number
  size_t numberCount = 0;        // equal to the size: every stored cell is a number
};

struct Sheet {
  uint32_t id = 0;
  std::string name;
  std::string fileName;  // CELL "filename"; empty while the workbook is not saved
  std::vector<SheetColumn> columns;  // 256, each as long as its last set row
  std::vector<std::string> texts;
  std::unordered_map<uint32_t, std::string> formats;    // by CellKey
  std::unordered_map<uint32_t, std::string> displayed;  // GET.CELL 53, by CellKey
};

inline uint32_t CellKey(int32_t row, int32_t column) {
  return static_cast<uint32_t>(row) * 256u + static_cast<uint32_t>(column);
}

struct Alert {
  std::string text;
  int32_t type = 0;
};

// A parsed reference text: a sheet and its areas, or a sheet alone.
struct ParsedReference {
  uint32_t sheetId = 0;
  std::vector<HostArea> areas;
};

class TestHost {
 public:
  TestHost();
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // Sheets: "Sheet1" exists and is active, with A1 selected.
  Sheet& AddSheet(std::string_view name);
  Sheet& ActiveSheet();
  void Activate(std::string_view name);
  void SetNoActiveSheet(bool none);
  void SetFileName(std::string_view fileName);

  // Cells of the active sheet; texts in Windows-1252.
  void SetNumber(int32_t row, int32_t column, double value);
  void SetText(int32_t row, int32_t column, std::string_view text);
  void SetBoolean(int32_t row, int32_t column, bool value);
  void SetError(int32_t row, int32_t column, int16_t code);
  void SetFormat(int32_t row, int32_t column, std::string_view format);
  void SetDisplayed(int32_t row, int32_t column, std::string_view text);
  Cell CellAt(const Sheet& sheet, int32_t row, int32_t column) const;

  // The selection of the active sheet, as A1-style areas.
  void Select(std::vector<HostArea> areas);
  const std::vector<HostArea>& Selection() const { return selection_; }
  void DefineName(std::string_view name, std::string_view definition);

  // Coercing cells to values answers "not calculated".
  void SetUncalculated(bool uncalculated) { uncalculated_ = uncalculated; }
  // Every call of the function fails.
  void FailFunction(HostFunction function) { failing_.insert(static_cast<int32_t>(function)); }
  void SetWindowHandle(int16_t handle) { windowHandle_ = handle; }
  // Large blocks given back are handed out again, as a host's allocator does. Tests leave it
  // off, so that the sanitizers see any use of memory after it went back.
  void SetReuseMemory(bool reuse) { reuseMemory_ = reuse; }

  const std::vector<Alert>& Alerts() const { return alerts_; }
  int64_t OutstandingAllocations() const { return static_cast<int64_t>(allocations_.size()); }
  int64_t BadFrees() const { return badFrees_; }
  int64_t CallCount(HostFunction function) const;

  // The host side of the two callbacks.
  int32_t Call(int32_t function, HostOperand* result, const HostOperand* const* operands,
               int32_t count);

  // A1 or R1C1 text as the host reads it: none when it is no reference of that style; a
  // reference without areas for a sheet alone ("!", "Sheet2!").
  std::optional<ParsedReference> ParseReferenceText(std::string_view text, bool a1) const;

 private:
  const Sheet* FindSheet(uint32_t id) const;
  const Sheet* FindSheetByName(std::string_view name) const;
  void SetCell(int32_t row, int32_t column, const Cell& cell);
  std::optional<std::pair<const Sheet*, HostArea>> FirstArea(const HostOperand& reference) const;

  uint8_t* Allocate(size_t bytes);
  const uint8_t* AllocateText(std::string_view text);
  void FreeOperand(const HostOperand& operand);
  void FreePointer(const void* pointer);
  void CellValue(const Sheet& sheet, int32_t row, int32_t column, HostOperand* result);
  void ReferenceResult(uint32_t sheetId, const std::vector<HostArea>& areas, HostOperand* result);
  void TextResult(std::string_view text, HostOperand* result);
  std::string CellText(const Sheet& sheet, int32_t row, int32_t column) const;
  int32_t Coerce(const HostOperand& value, uint16_t type, HostOperand* result);
  int32_t CellInfo(const HostOperand* const* operands, int32_t count, HostOperand* result);
  int32_t TextRef(const HostOperand* const* operands, int32_t count, HostOperand* result);

  std::vector<Sheet> sheets_;
  size_t active_ = 0;
  bool noActiveSheet_ = false;
  std::vector<HostArea> selection_;
  std::map<std::string, std::string> names_;
  bool uncalculated_ = false;
  std::set<int32_t> failing_;
  int16_t windowHandle_ = 0x1234;
  std::vector<Alert> alerts_;
  struct Block {
    size_t bytes = 0;
    std::unique_ptr<uint8_t[]> storage;
  };
  std::unordered_map<const void*, Block> allocations_;
  bool reuseMemory_ = false;
  std::vector<Block> spares_;
  // The texts each array holds, given back with it.
  std::unordered_map<const void*, std::vector<const void*>> arrayTexts_;
  int64_t badFrees_ = 0;
  std::vector<int64_t> calls_ = std::vector<int64_t>(0x10000);  // by function number
};

// A range object whose "Address" is a string, an array of strings, or a failure status.
class TestRangeObject {
 public:
  TestRangeObject();
  TestRangeObject(const TestRangeObject&) = delete;
  TestRangeObject& operator=(const TestRangeObject&) = delete;
  void SetAddress(std::u16string address);
  void SetAddresses(std::vector<std::u16string> addresses);
  void SetAddressVariant(const Variant& variant);
  void FailWith(int32_t status) { status_ = status; }
  DispatchObject* const* Pointer() const { return &pointer_; }
  int64_t Invocations() const { return invocations_; }

 private:
  static int32_t GetIdOfName(DispatchObject* self, const char16_t* name, uint32_t locale,
                             int32_t* dispatchId);
  static int32_t Invoke(DispatchObject* self, int32_t dispatchId, uint32_t locale,
                        uint16_t flags, Variant* result);

  // The object the add-in sees, and the way back from it.
  struct Link {
    DispatchObject object;
    TestRangeObject* owner;
  };
  Link link_;
  DispatchObject* pointer_;
  int64_t invocations_ = 0;
  std::vector<std::u16string> addresses_;
  std::vector<Variant> elements_;
  std::optional<Variant> variant_;
  bool array_ = false;
  int32_t status_ = kAutomationSucceeded;
};

// "A" for column 0, "IV" for 255: the host's own column names.
std::string HostColumnName(int32_t column);

}  // namespace tolvex::test_host
