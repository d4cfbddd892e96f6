#pragma once
// The thin layer over the host's callbacks: a small arena of temporary operands and their
// constructors, the call itself, results that give the host's memory back, and the helpers
// that read cell texts, addresses, the workbook name and the host window.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "addin/dialog_interface.h"
#include "addin/host_interface.h"

namespace tolvex {

struct HostLink {
  HostCallWithArguments withArguments = nullptr;
  HostCallWithArray withArray = nullptr;
  const KVDialogPresenter* dialogs = nullptr;  // none: no dialog can be shown
};
const HostLink& GetHostLink();
void ResetHostLink();

inline constexpr int32_t kTempOperandArenaBytes = 1024;

// Operands for one call; emptied after every call made through CallHost.
struct TempOperandArena {
  alignas(8) std::array<uint8_t, kTempOperandArenaBytes> bytes{};
  int32_t fill = 0;
};
void ResetTempOperands();
int32_t TempOperandFill();

// The next n bytes, or none when they would pass the arena's end. Requests are rounded up to
// the operand record's alignment.
uint8_t* AllocTempOperand(int32_t n);

// Each answers none when the arena is full.
HostOperand* TempNumber(double value);
// None also for a text of more than 255 characters, which a counted text cannot hold.
HostOperand* TempText(std::string_view text);
HostOperand* TempBoolean(bool flag);
HostOperand* TempInteger(int16_t value);
// A one-area reference on the given sheet (0: the active sheet). None when the host cannot
// name its active sheet.
HostOperand* TempSheetReference(uint32_t sheetId, uint16_t firstRow, uint16_t lastRow,
                                uint8_t firstColumn, uint8_t lastColumn);
HostOperand* TempCellReference(uint32_t sheetId, uint16_t row, uint8_t column);

// CallHost's answer when one of its operands is none; the host is not called.
inline constexpr int32_t kMissingTempOperand = -1;

// Passes the operands as an array, empties the arena and answers the host's return code.
int32_t CallHost(HostFunction function, HostOperand* result,
                 std::initializer_list<const HostOperand*> operands);
int32_t CallHostWithOperands(HostFunction function, HostOperand* result,
                             std::span<const HostOperand* const> operands);
// The same without operands through the other callback, keeping the arena: for a call made
// while operands of another call are being built.
int32_t CallHostKeepingOperands(HostFunction function, HostOperand* result);

// A result operand; whatever memory the host filled it with goes back to the host when the
// result is dropped or filled again.
class HostResult {
 public:
  HostResult() = default;
  HostResult(const HostResult&) = delete;
  HostResult& operator=(const HostResult&) = delete;
  ~HostResult() { Release(); }

  // For the host to fill.
  HostOperand* Fill() {
    Release();
    return &operand_;
  }
  const HostOperand& operator*() const { return operand_; }
  const HostOperand* operator->() const { return &operand_; }
  void Release();

 private:
  HostOperand operand_{{}, OperandType::kNone};
};

// xlCoerce of value (none: kMissingTempOperand) to the type.
int32_t CoerceOperand(const HostOperand* value, OperandType type, HostResult* result);

// An area list in memory of its own, for operands built outside the arena; no bytes when
// they could not be had.
struct OwnedAreaList {
  std::unique_ptr<uint8_t[]> bytes;
  const HostAreaList* list() const { return reinterpret_cast<const HostAreaList*>(bytes.get()); }
};
OwnedAreaList MakeAreaList(std::span<const HostArea> areas);
// The active sheet's id; false when no worksheet is active.
bool GetActiveSheetId(uint32_t* sheetId);

// The counted text of a text operand (empty for any other).
std::string OperandText(const HostOperand& operand);
std::string CountedToCString(const uint8_t* counted);

// An information alert; the message is cut to 255 characters.
void ShowHostAlert(std::string_view text);
// CELL "contents" of the cell as text; empty when the calls fail.
std::string GetCellText(uint32_t sheetId, uint16_t row, uint8_t column);
// "$A$1:$B$10", or "$A$1" for one cell; false when the host cannot say.
bool FormatRangeAddress(uint16_t firstRow, uint16_t lastRow, uint8_t firstColumn,
                        uint8_t lastColumn, std::string* address);
// The active sheet's file name after its last '\' or '/', else the string "Untitled".
std::string GetWorkbookName();
// The host's main window; 0 when the host does not say.
uint32_t GetHostWindow();
int CompareNoCase(const char* a, const char* b);
void AddInEntryHook();

}  // namespace tolvex
