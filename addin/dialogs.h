#pragma once
// The add-in's dialogs: their templates by id, the modal run with its handler, the items'
// check boxes and list views, the save and open dialogs of interchange files, and the arrow
// cursor over the host's window while a dialog or the help is up. What the user sees and does
// is the presenter's (addin/dialog_interface.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "addin/dialog_interface.h"

namespace tolvex {

inline constexpr int32_t kSendDialogId = 6001;

// The dialog procedure: true when it took the event.
using DialogProcedure = bool (*)(int32_t event, int32_t item, int32_t key);
// A procedure in front of one item's own handling of its keys: true when it took the key.
using KeyProcedure = bool (*)(int32_t item, int32_t key);

// None for an id without a template.
const KVDialogTemplate* FindDialogTemplate(int32_t id);

// Runs the dialog of the template modally over the host's window, host messages on meanwhile;
// the id it was ended with, or -1 when it could not be shown.
int32_t RunAddInDialog(int32_t templateId, DialogProcedure procedure);
void EndAddInDialog(int32_t result);
void SetDialogKeyProcedure(int32_t item, KeyProcedure procedure);

void SetDialogItemChecked(int32_t item, bool checked);
bool IsDialogItemChecked(int32_t item);
int32_t ListClientWidth(int32_t item);
void ListDeleteAllColumns(int32_t item);
void ListInsertColumn(int32_t item, int32_t column, const std::string& heading, int32_t width);
void ListDeleteAllRows(int32_t item);
void ListInsertRow(int32_t item, int32_t row, const std::string& text);
int32_t ListNextSelectedRow(int32_t item, int32_t after);
void ListDeleteRow(int32_t item, int32_t row);

// The save and open dialogs of interchange files: the name (UTF-8) is the initial text and
// receives the chosen file's full path; false when the user cancelled.
bool ChooseSaveFile(std::string* name, std::string_view defaultExtension, std::string_view title);
bool ChooseMergeFile(std::string* name, std::string_view defaultExtension, std::string_view title);

// One window at a time shows the arrow: false when another call already shows it (and will
// take it away).
bool InstallArrowCursor(uint32_t window);
void RemoveArrowCursor(uint32_t window);

void ResetDialogs();

}  // namespace tolvex
