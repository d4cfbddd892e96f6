#pragma once
// A spreadsheet host for the add-in's tests and benchmark: sheets of 16,384 by 256 cells with
// values, formats and displayed texts, the selection, defined names, and the host functions
// the add-in calls. It connects itself through the add-in's lookup while it lives, records
// the alerts it is asked to show and counts the memory it hands out.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "addin/automation.h"
#include "addin/dialog_interface.h"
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

// A call of REGISTER, SET.NAME, ADD.COMMAND or DELETE.COMMAND. Each operand is written as
// text: a text as it is, an integer or number in decimal, "(missing)", and an array as
// "{rows x columns}" followed by its elements row by row.
struct LoggedCall {
  HostFunction function;
  std::vector<std::string> operands;
};

// What the user does in a dialog, one step at a time.
struct DialogStep {
  enum class Action { kClick, kToggle, kSelectRows, kKey, kClose, kHelpRequest };
  Action action = Action::kClick;
  int32_t item = 0;
  std::vector<int32_t> rows;
  int32_t key = 0;

  static DialogStep Click(int32_t item) { return {Action::kClick, item, {}, 0}; }
  // Changes the check box, then tells the dialog.
  static DialogStep Toggle(int32_t item) { return {Action::kToggle, item, {}, 0}; }
  static DialogStep SelectRows(int32_t item, std::vector<int32_t> rows) {
    return {Action::kSelectRows, item, std::move(rows), 0};
  }
  static DialogStep Key(int32_t item, int32_t key) { return {Action::kKey, item, {}, key}; }
  static DialogStep Close() { return {Action::kClose, 0, {}, 0}; }
  static DialogStep HelpRequest(int32_t item) { return {Action::kHelpRequest, item, {}, 0}; }
};

// The dialog's items after one step: check boxes by id, and the list view's column headings,
// rows and selected rows.
struct DialogSnapshot {
  std::map<int32_t, bool> checked;
  std::vector<std::string> headings;
  std::vector<int32_t> headingWidths;
  std::vector<std::string> rows;
  std::vector<int32_t> selected;
};

struct DialogRun {
  int32_t templateId = 0;
  std::string title;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<std::pair<int32_t, int32_t>> items;  // id and control kind, template order
  std::vector<std::string> itemTexts;
  uint32_t owner = 0;
  bool messagesEnabled = false;
  std::vector<DialogSnapshot> states;  // after the initialisation, then after every step
  int32_t result = 0;
};

struct FileRequest {
  bool save = false;
  uint32_t owner = 0;
  std::string filterName;
  std::string filterPattern;
  std::string title;
  std::string defaultExtension;
  std::string initialName;
};

inline constexpr int32_t kListClientWidth = 300;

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
  // REGISTER, SET.NAME, ADD.COMMAND and DELETE.COMMAND in the order they came.
  const std::vector<LoggedCall>& CommandCalls() const { return commandCalls_; }
  std::vector<LoggedCall> CallsOf(HostFunction function) const;
  // The library's name that the host gives the add-in.
  void SetLibraryName(std::string name) { libraryName_ = std::move(name); }
  const std::string& LibraryName() const { return libraryName_; }
  bool MessagesEnabled() const { return messagesEnabled_; }

  // Dialogs: each run takes the next script (none: the user closes it at once) and each file
  // dialog the next choice (none or nullopt: cancelled). Without presentation no dialog can
  // be shown.
  void ScriptDialog(std::vector<DialogStep> steps) { dialogScripts_.push_back(std::move(steps)); }
  void ScriptFileChoice(std::optional<std::string> path) {
    fileChoices_.push_back(std::move(path));
  }
  void SetDialogsPresented(bool presented) { dialogsPresented_ = presented; }
  const std::vector<DialogRun>& DialogRuns() const { return dialogRuns_; }
  const std::vector<FileRequest>& FileRequests() const { return fileRequests_; }
  // The arrow cursor's changes: the window and whether the arrow went on.
  const std::vector<std::pair<uint32_t, bool>>& CursorChanges() const { return cursorChanges_; }

  // The host connected now, and the lookup through which a host hands over its callbacks.
  static TestHost* Current();
  static KVHostLookup Lookup();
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
  int32_t LogCommandCall(int32_t function, const HostOperand* const* operands, int32_t count,
                         HostOperand* result);

  // The dialog being run.
  struct ActiveDialog {
    DialogRun run;
    DialogSnapshot items;
    bool ended = false;
    int32_t result = 0;
  };

 public:
  // The presenter's routines, called through its table.
  int32_t RunModal(uint32_t owner, const KVDialogTemplate* dialog, KVDialogHandler handler);
  void EndDialog(int32_t result);
  void SetChecked(int32_t item, bool checked);
  bool IsChecked(int32_t item) const;
  void ListDeleteAllColumns();
  void ListInsertColumn(int32_t column, const std::string& heading, int32_t width);
  void ListDeleteAllRows();
  void ListInsertRow(int32_t row, const std::string& text);
  int32_t ListNextSelectedRow(int32_t after) const;
  void ListDeleteRow(int32_t row);
  bool ChooseFile(const KVFileRequest& request, char* path, int32_t capacity);
  void SetArrowCursor(uint32_t window, bool arrow);

 private:
  void PerformStep(const DialogStep& step, KVDialogHandler handler);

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
  std::vector<LoggedCall> commandCalls_;
  std::string libraryName_ = "/opt/spreadsheet/addins/libtolvex.so";
  bool messagesEnabled_ = false;
  double registered_ = 0.0;
  bool dialogsPresented_ = true;
  std::deque<std::vector<DialogStep>> dialogScripts_;
  std::deque<std::optional<std::string>> fileChoices_;
  std::vector<DialogRun> dialogRuns_;
  std::vector<FileRequest> fileRequests_;
  std::vector<std::pair<uint32_t, bool>> cursorChanges_;
  std::unique_ptr<ActiveDialog> dialog_;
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

// The presenter's table, which works the dialogs of the connected host.
const KVDialogPresenter* TestDialogPresenter();

// "A" for column 0, "IV" for 255: the host's own column names.
std::string HostColumnName(int32_t column);

}  // namespace tolvex::test_host
