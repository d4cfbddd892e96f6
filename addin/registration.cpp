#include "addin/registration.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "addin/host_calls.h"

namespace tolvex {

namespace {

// One REGISTER of the worksheet function: the procedure, its type text (an operand result and
// three operand arguments), the function text, argument text, macro type 1, category,
// shortcut, help topic, function help and argument help.
constexpr std::array<const char*, 10> kFunctionTable[] = {
    {"KVMSend", "RRRR", "KVMSend", "Arg", "1", kCategory, "", "", "Sends cell data to Korvel",
     "Selection range, file name, flags"},
};

// The command macros: procedure, type text, function text, argument text, macro type 2,
// category, shortcut letter.
constexpr std::array<const char*, 7> kCommandTable[] = {
    {"KVDialog", "A", "KVDialog", "", "2", kCategory, "l"},
    {"KVHelp", "A", "KVHelp", "", "2", kCategory, "o"},
    {"KVExit", "A", "KVExit", "", "2", kCategory, "o"},
};

constexpr size_t kFunctionTextColumn = 2;

// The Tools menu's rows for ADD.COMMAND: a separator, then the command, its macro, shortcut,
// status text and help reference.
constexpr int32_t kMenuRows = 2;
constexpr int32_t kMenuColumns = 5;
constexpr std::array<const char*, kMenuRows* kMenuColumns> kMenuCommandTable = {
    "-", "", "", "", "", kSendMenuCommand, "KVDialog", "", "Send the selected columns to Korvel",
    "",
};

template <size_t N>
void RegisterRow(const std::array<const char*, N>& row) {
  HostResult library;
  if (CallHost(HostFunction::kLibraryName, library.Fill(), {}) != kHostSucceeded ||
      library->type != OperandType::kText) {
    return;
  }
  std::array<const HostOperand*, N + 1> operands{};
  operands[0] = &*library;
  for (size_t i = 0; i < N; ++i) operands[i + 1] = TempText(row[i]);
  HostResult answer;
  CallHostWithOperands(HostFunction::kRegister, answer.Fill(), operands);
}

template <size_t N>
void UnregisterRow(const std::array<const char*, N>& row) {
  HostResult answer;
  CallHost(HostFunction::kSetName, answer.Fill(), {TempText(row[kFunctionTextColumn])});
}

template <size_t Rows, size_t N>
bool RegisterByName(const std::array<const char*, N> (&table)[Rows], std::string_view name) {
  const std::string wanted(name);
  for (const auto& row : table) {
    if (CompareNoCase(row[kFunctionTextColumn], wanted.c_str()) == 0) {
      RegisterRow(row);
      return true;
    }
  }
  return false;
}

}  // namespace

void RegisterWorksheetFunctions() {
  for (const auto& row : kFunctionTable) RegisterRow(row);
}

void RegisterCommandMacros() {
  for (const auto& row : kCommandTable) RegisterRow(row);
}

void UnregisterWorksheetFunctions() {
  for (const auto& row : kFunctionTable) UnregisterRow(row);
}

void UnregisterCommandMacros() {
  for (const auto& row : kCommandTable) UnregisterRow(row);
}

bool RegisterFunctionByName(std::string_view name) { return RegisterByName(kFunctionTable, name); }

bool RegisterCommandByName(std::string_view name) { return RegisterByName(kCommandTable, name); }

void AddToolsMenuCommand() {
  // The array lives in memory of its own for the call, its texts beside it.
  std::vector<std::unique_ptr<uint8_t[]>> texts;
  std::array<HostOperand, kMenuRows * kMenuColumns> values{};
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string_view text = kMenuCommandTable[i];
    auto& counted = texts.emplace_back(new uint8_t[text.size() + 1]);
    counted[0] = static_cast<uint8_t>(text.size());
    text.copy(reinterpret_cast<char*>(counted.get() + 1), text.size());
    values[i].type = OperandType::kText;
    values[i].value.text = counted.get();
  }
  HostOperand table{};
  table.type = OperandType::kArray;
  table.value.array = HostArray{values.data(), kMenuRows, kMenuColumns};
  HostResult answer;
  CallHost(HostFunction::kAddCommand, answer.Fill(),
           {TempInteger(kWorksheetMenuBar), TempText(kToolsMenu), &table});
}

void RemoveToolsMenuCommand() {
  HostResult answer;
  CallHost(HostFunction::kDeleteCommand, answer.Fill(),
           {TempInteger(kWorksheetMenuBar), TempText(kToolsMenu), TempText(kSendMenuCommand)});
}

}  // namespace tolvex
