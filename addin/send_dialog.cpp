/*
 * Runs the Send dialog from a fresh collection of the current selection to the file its closing
 * button asks for. The dialog procedure and the list's key procedure work on the shared send state
 * while the dialog is up; the button ends the dialog with its own id, and only then is a file
 * chosen, written or opened. List row i and entry i of the column table describe the same column,
 * and whatever changes one must change the other.
 */
#include "addin/send_dialog.h"

#include <string>

#include "addin/addin_strings.h"
#include "addin/dialogs.h"
#include "addin/error_report.h"
#include "addin/help.h"
#include "addin/host_calls.h"
#include "addin/host_text.h"
#include "addin/interchange_file.h"
#include "addin/selection.h"
#include "addin/send_state.h"
#include "addin/settings.h"
#include "addin/shell_open.h"

namespace tolvex {

namespace {

constexpr int32_t kNoHelpItem = -1;
constexpr int32_t kNoHelpItemWord = 65535;

// Runs again at each change of the names check box, so the old heading and rows are removed first
// or they would pile up.
void FillColumnList() {
  ListDeleteAllColumns(kColumnList);
  ListDeleteAllRows(kColumnList);
  std::string heading;
  LoadAddInString(kVariableString, &heading);
  ListInsertColumn(kColumnList, 0, WindowsToUtf8(heading), ListClientWidth(kColumnList));
  const ColumnTable& table = GetSendState().columns;
  for (int32_t i = 0; i < table.count; ++i) {
    const ColumnEntry& entry = table.entries[static_cast<size_t>(i)];
    std::string text;
    if (FirstRowHoldsNames()) {
      text = GetCellText(entry.sheetId, entry.firstRow, entry.column);
    } else {
      FormatRangeAddress(entry.firstRow, entry.lastRow, entry.column, entry.column, &text);
    }
    ListInsertRow(kColumnList, i, WindowsToUtf8(text));
  }
}

FailureCode WriteChosenFile(std::string name, bool merge) {
  SendState& state = GetSendState();
  state.merge = merge;
  state.outputFileName = std::move(name);
  return WriteInterchangeFile();
}

// What the button the dialog ended with asks for.
FailureCode ActOnSendDialog(int32_t ended) {
  SendState& state = GetSendState();
  switch (ended) {
    case kSendButton: {
      // With no name set, the writer chooses the file and leaves its name in the state, where the
      // open below finds it.
      state.outputFileName.clear();
      state.merge = false;
      FailureCode failure = WriteInterchangeFile();
      if (failure == kNoFailure) failure = OpenWithShell(state.outputFileName);
      return failure;
    }
    case kSaveAsButton: {
      std::string name = kSaveAsInitialName;
      // Cancelling the file dialog is not a failure: nothing is written and no alert follows.
      if (!ChooseSaveFile(&name, kDefaultExtension, kSaveAsTitle)) return kNoFailure;
      return WriteChosenFile(std::move(name), false);
    }
    case kMergeButton: {
      std::string name;
      if (!ChooseMergeFile(&name, kDefaultExtension, kMergeTitle)) return kNoFailure;
      return WriteChosenFile(std::move(name), true);
    }
    case -1:
      // No dialog could be shown.
      return kGeneralFailure;
    default:
      return kNoFailure;
  }
}

}  // namespace

void RunSendDialog() {
  // Columns and settings left by a caller are dropped, so a send that asks for the dialog gets the
  // current selection.
  ClearSendState();
  FailureCode failure = CollectSelectionColumns();
  if (failure == kNoFailure) {
    ColumnTable& table = GetSendState().columns;
    for (int32_t i = 0; i < table.count; ++i) {
      ColumnEntry& entry = table.entries[static_cast<size_t>(i)];
      if (entry.kind == ColumnKind::kNumeric) entry.kind = ColumnKind::kText;
    }
    // Rows deleted in the dialog have already left the table when the file is written.
    failure = ActOnSendDialog(RunAddInDialog(kSendDialogId, SendDialogProcedure));
  }
  if (failure != kNoFailure) ReportAddInError(failure, kLaunchDialogString);
}

bool SendDialogProcedure(int32_t event, int32_t item, int32_t /*key*/) {
  if (event == KVDialogInitialise) {
    SetDialogItemChecked(kNamesCheckBox, FirstRowHoldsNames());
    SetDialogKeyProcedure(kColumnList, ColumnListKeyProc);
    FillColumnList();
    return true;
  }
  if (event == KVDialogItemHit) {
    switch (item) {
      case kNamesCheckBox:
        // Takes effect at once and survives a cancelled dialog; only the three sending buttons
        // save it to the settings.
        SetFirstRowHoldsNames(IsDialogItemChecked(kNamesCheckBox));
        FillColumnList();
        return true;
      case kAboutButton:
        ShowAddInHelp(GetHostWindow());
        return true;
      case kSendButton:
      case kSaveAsButton:
      case kMergeButton:
        SaveFirstRowPreference();
        EndAddInDialog(item);
        return true;
      default:
        break;
    }
  }
  // Cancel, Help and closing are left to the common handler.
  return HandleCommonDialogMessage(event, item);
}

bool ColumnListKeyProc(int32_t item, int32_t key) {
  if (key != KVKeyDelete) return false;
  ColumnTable& table = GetSendState().columns;
  // Each deleted row was the first selected one; a row past the table ends it.
  for (int32_t guard = table.count; guard >= 0; --guard) {
    // The search restarts at the top because a deletion moves later rows up: with rows 0 and 2
    // selected, 0 goes first and the other is then found at row 1. The guard bounds the loop
    // should the list keep reporting a selected row.
    const int32_t row = ListNextSelectedRow(item, -1);
    if (row < 0 || row >= table.count) break;
    ListDeleteRow(item, row);
    // Closes the gap in order, keeping entries aligned with the list rows.
    for (int32_t i = row; i + 1 < table.count; ++i) {
      table.entries[static_cast<size_t>(i)] = table.entries[static_cast<size_t>(i + 1)];
    }
    --table.count;
  }
  return true;
}

bool HandleCommonDialogMessage(int32_t event, int32_t item) {
  switch (event) {
    case KVDialogClose:
      EndAddInDialog(kCancelId);
      return true;
    case KVDialogItemHit:
      if (item == kOkId || item == kOtherOkId) {
        EndAddInDialog(item);
        return true;
      }
      if (item == kCancelId || item == kCancelButton) {
        // The Cancel button ends with the same id as the close box, so callers have one result to
        // test.
        EndAddInDialog(kCancelId);
        return true;
      }
      if (item == kHelpButton) {
        ShowAddInHelp(GetHostWindow());
        return true;
      }
      return false;
    case KVDialogHelpRequest:
      // Both values mean that no control was asked about; 65535 is -1 read as an unsigned 16-bit
      // word. The request still counts as handled.
      if (item != kNoHelpItem && item != kNoHelpItemWord) ShowAddInHelp(GetHostWindow());
      return true;
    case KVDialogPaletteChanged:
      return true;
    default:
      return false;
  }
}

}  // namespace tolvex
