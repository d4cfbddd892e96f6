/*
 * Carries out the calls the host makes into the add-in, from loading and closing to the sends, the
 * dialog and the help. Each export hands its work as a body to Guarded, which calls the entry hook
 * on both sides and turns an exception into a fixed answer. A send clears the shared send state,
 * reads the flags, collects the columns, then takes the file name; the first failure ends it
 * before SendColumns runs. The worksheet function returns such a failure as an error value, while
 * the automation sends alert it and answer 0. Results returned by pointer live in one static
 * struct that the next call overwrites.
 */
#include "addin/entry_points.h"

#include <array>
#include <new>
#include <string>
#include <string_view>

#include "addin/error_report.h"
#include "addin/help.h"
#include "addin/host_calls.h"
#include "addin/host_text.h"
#include "addin/interchange_file.h"
#include "addin/registration.h"
#include "addin/selection.h"
#include "addin/send_columns.h"
#include "addin/send_dialog.h"
#include "addin/send_state.h"
#include "addin/settings.h"
#include "addin/variants.h"

namespace tolvex {

namespace {

constexpr char kAddedText[] = "Thank you for adding the Korvel Add-In";
constexpr char kRemovedText[] = "The Korvel Add-In has been successfully removed.";
// The add-in manager's name for the add-in, as a counted text.
constexpr std::string_view kAddInNameText = "Korvel Add-In";
// The first byte holds the length and the characters follow without a terminating zero: 13 and
// then the 13 bytes of the name. Being static, it can be handed to the host by pointer.
constexpr auto kAddInName = [] {
  std::array<uint8_t, kAddInNameText.size() + 1> counted{};
  counted[0] = static_cast<uint8_t>(kAddInNameText.size());
  for (size_t i = 0; i < kAddInNameText.size(); ++i) {
    counted[i + 1] = static_cast<uint8_t>(kAddInNameText[i]);
  }
  return counted;
}();
constexpr int16_t kManagerNameAction = 1;

// The results handed to the host; each stays valid until the export's next call.
struct ExportResults {
  HostOperand send{};
  HostOperand managerInfo{};
  HostOperand registered{};
};
ExportResults results;

// The entry hook around the export's work.
class EntryBracket {
 public:
  EntryBracket() { AddInEntryHook(); }
  ~EntryBracket() { AddInEntryHook(); }
  // A copy would call the hook once more when it is destroyed and upset the pairing.
  EntryBracket(const EntryBracket&) = delete;
  EntryBracket& operator=(const EntryBracket&) = delete;
};

// Runs the body; memory that ran out is alerted, and no exception reaches the host.
template <typename Result, typename Body>
Result Guarded(Result fallback, Body body) {
  // Declared before the try block, so the closing hook runs after the catch handlers, including
  // any alert they show.
  const EntryBracket bracket;
  try {
    return body();
  } catch (const std::bad_alloc&) {
    // Reporting may itself run out of memory, so it needs a handler of its own to keep that
    // exception from the host.
    try {
      ReportAddInError(kOutOfMemory);
    } catch (...) {
    }
  } catch (...) {
  }
  return fallback;
}

HostOperand ErrorValue(int16_t code) {
  HostOperand operand{};
  operand.type = OperandType::kError;
  operand.value.error = code;
  return operand;
}

// A null pointer, a missing argument and an empty one all count as left out, and the caller then
// uses its default.
bool IsGiven(const HostOperand* operand) {
  return operand != nullptr && operand->type != OperandType::kMissing &&
         operand->type != OperandType::kNone;
}

// Automation passes an omitted optional argument as an error variant, so that type counts as left
// out.
bool IsGiven(const Variant* variant) {
  return variant != nullptr && variant->type != VariantType::kError;
}

// An integer is read directly and anything else goes through the host's coercion: the text "1"
// gives 1, "abc" gives kArgumentNotNumber. On failure the value is left untouched.
FailureCode OperandInteger(const HostOperand& operand, int32_t* value) {
  if (operand.type == OperandType::kInteger) {
    *value = operand.value.integer;
    return kNoFailure;
  }
  HostResult integer;
  if (CoerceOperand(&operand, OperandType::kInteger, &integer) != kHostSucceeded ||
      integer->type != OperandType::kInteger) {
    return kArgumentNotNumber;
  }
  *value = integer->value.integer;
  return kNoFailure;
}

// Takes text as it is or coerces it through the host, then converts it from the Windows code page,
// since paths are kept in UTF-8 here.
FailureCode OperandFileName(const HostOperand& operand, std::string* path) {
  if (operand.type == OperandType::kText) {
    *path = WindowsToUtf8(OperandText(operand));
    return kNoFailure;
  }
  HostResult text;
  if (CoerceOperand(&operand, OperandType::kText, &text) != kHostSucceeded ||
      text->type != OperandType::kText) {
    return kArgumentNotString;
  }
  *path = WindowsToUtf8(OperandText(*text));
  return kNoFailure;
}

HostOperand* SendByWorksheetFunction(const HostOperand* range, const HostOperand* fileName,
                                     const HostOperand* flagsOperand) {
  results.send = HostOperand{};
  results.send.type = OperandType::kInteger;
  // AddColumnEntry adds to the shared state, so it must be emptied before the columns are
  // collected.
  ClearSendState();
  int32_t flags = 0;
  FailureCode failure = IsGiven(flagsOperand) ? OperandInteger(*flagsOperand, &flags) : kNoFailure;
  if (failure == kNoFailure) failure = ForEachSelectedColumn(range, AddColumnEntry, nullptr);
  if (failure == kNoFailure && IsGiven(fileName)) {
    failure = OperandFileName(*fileName, &GetSendState().outputFileName);
  }
  if (failure != kNoFailure) {
    // The failure code itself becomes the error number, for instance 3018 for flags that are not a
    // number. No alert is shown here.
    results.send = ErrorValue(static_cast<int16_t>(failure));
    return &results.send;
  }
  // Failures from here on are alerted by the send itself, and the cell still gets the integer 0.
  SendColumns(flags);
  return &results.send;
}

// The automation sends once the columns are collected or have failed.
int16_t FinishAutomationSend(FailureCode failure, const Variant* fileName, int32_t flags) {
  // An earlier failure skips the file name, so the first one is what gets reported.
  if (failure == kNoFailure && IsGiven(fileName)) {
    failure = VariantToPath(*fileName, &GetSendState().outputFileName);
  }
  if (failure != kNoFailure) {
    if ((flags & kShowNoAlert) == 0) ReportAddInError(failure, kTransferDataString);
    return 0;
  }
  SendColumns(flags);
  // The 1 means that the arguments were accepted; a failure within SendColumns does not change it.
  return 1;
}

FailureCode VariantFlags(const Variant* variant, int32_t* flags) {
  *flags = 0;
  // Left-out flags are no failure and leave 0, which means that alerts are shown and the file is
  // opened.
  return IsGiven(variant) ? VariantToInteger(*variant, flags) : kNoFailure;
}

// Shared by xlAutoClose and KVExit, so both leave the host in the same state.
void CloseAddIn() {
  DeleteTemporaryFiles();
  UnregisterWorksheetFunctions();
  UnregisterCommandMacros();
  RemoveToolsMenuCommand();
}

}  // namespace

}  // namespace tolvex

using namespace tolvex;

int32_t xlAutoOpen(void) {
  return Guarded(int32_t{1}, [] {
    LoadFirstRowPreference();
    RegisterWorksheetFunctions();
    RegisterCommandMacros();
    AddToolsMenuCommand();
    return int32_t{1};
  });
}

int32_t xlAutoClose(void) {
  return Guarded(int32_t{1}, [] {
    CloseAddIn();
    return int32_t{1};
  });
}

int32_t xlAutoAdd(void) {
  return Guarded(int32_t{1}, [] {
    ShowHostAlert(kAddedText);
    return int32_t{1};
  });
}

int32_t xlAutoRemove(void) {
  return Guarded(int32_t{1}, [] {
    ShowHostAlert(kRemovedText);
    return int32_t{1};
  });
}

HostOperand* xlAddInManagerInfo(const HostOperand* action) {
  // Set before the body runs, so an unknown action, a failed coercion and an exception all leave
  // the error value in place.
  results.managerInfo = ErrorValue(kErrorValue);
  return Guarded(&results.managerInfo, [action] {
    int32_t code = 0;
    if (IsGiven(action) && OperandInteger(*action, &code) == kNoFailure &&
        code == kManagerNameAction) {
      results.managerInfo.type = OperandType::kText;
      results.managerInfo.value.text = kAddInName.data();
    }
    return &results.managerInfo;
  });
}

HostOperand* xlAutoRegister(const HostOperand* name) {
  results.registered = ErrorValue(kErrorValue);
  return Guarded(&results.registered, [name] {
    if (name != nullptr && name->type == OperandType::kText) {
      const std::string wanted = OperandText(*name);
      // Commands are searched only when no function has the name.
      if (!RegisterFunctionByName(wanted)) RegisterCommandByName(wanted);
    }
    return &results.registered;
  });
}

HostOperand* KVMSend(const HostOperand* range, const HostOperand* fileName,
                     const HostOperand* flags) {
  return Guarded(&results.send, [=] { return SendByWorksheetFunction(range, fileName, flags); });
}

int16_t KVBSend(DispatchObject* const* range, const Variant* fileName, const Variant* flags) {
  return Guarded(int16_t{0}, [=] {
    ClearSendState();
    int32_t bits = 0;
    FailureCode failure = VariantFlags(flags, &bits);
    if (failure == kNoFailure) failure = ColumnsFromRangeObject(range);
    return FinishAutomationSend(failure, fileName, bits);
  });
}

int16_t KVVSend(const Variant* selection, const Variant* fileName, const Variant* flags) {
  return Guarded(int16_t{0}, [=] {
    ClearSendState();
    int32_t bits = 0;
    FailureCode failure = VariantFlags(flags, &bits);
    // Without a selection no columns are collected and nothing fails yet; SendColumns then alerts
    // that no cells have been selected, and the call answers 1.
    if (failure == kNoFailure && IsGiven(selection)) {
      std::string text;
      failure = VariantToText(*selection, &text);
      if (failure == kNoFailure) failure = ParseSelectionText(text);
    }
    return FinishAutomationSend(failure, fileName, bits);
  });
}

int16_t KVDialog(void) {
  return Guarded(int16_t{0}, [] {
    RunSendDialog();
    return int16_t{0};
  });
}

int16_t KVHelp(void) {
  return Guarded(int16_t{0}, [] {
    ShowAddInHelp(GetHostWindow());
    return int16_t{0};
  });
}

int16_t KVAbout(void) {
  return Guarded(int16_t{0}, [] {
    // The same page as KVHelp.
    ShowAddInHelp(GetHostWindow());
    return int16_t{0};
  });
}

int16_t KVExit(void) {
  return Guarded(int16_t{1}, [] {
    CloseAddIn();
    return int16_t{1};
  });
}
