/*
 * Runs the add-in's modal dialogs and file choosers through the presenter's table of routines,
 * found in the host link. RunAddInDialog looks up the template, makes the caller's procedure
 * current and blocks until the dialog ends. Meanwhile the presenter calls HandleDialogEvent, which
 * passes keys to the key procedures and all other events to the dialog's procedure. Those can work
 * the items through the helpers below, which fall back to a neutral answer when a routine is
 * absent.
 */
#include "addin/dialogs.h"

#include <array>
#include <iterator>
#include <utility>

#include "addin/host_calls.h"
#include "addin/system_files.h"

namespace tolvex {

namespace {

constexpr KVDialogItem kSendDialogItems[] = {
    {1006, KVControlButton, "&Send"},
    {1008, KVControlListView, ""},
    {1007, KVControlCheckBox, "&First row contains names"},
    {1000, KVControlButton, "&About"},
    {1002, KVControlButton, "&Help"},
    {1005, KVControlButton, "Sa&ve As..."},
    {1003, KVControlButton, "&Merge..."},
    {1001, KVControlButton, "Cancel"},
};

constexpr KVDialogTemplate kDialogTemplates[] = {
    {kSendDialogId, "Send to Korvel", 173, 140, static_cast<int32_t>(std::size(kSendDialogItems)),
     kSendDialogItems},
};

constexpr char kFilterName[] = "Korvel Interchange File";
constexpr char kFilterPattern[] = "*.VSK";
// When all slots are taken by other items, a further key procedure is not registered.
constexpr size_t kKeyProcedures = 4;

struct KeyEntry {
  int32_t item = 0;
  KeyProcedure procedure = nullptr;
};

// What belongs to the dialog now running; the presenter's handler carries no context, so it has to
// be found here.
struct DialogState {
  DialogProcedure procedure = nullptr;
  std::array<KeyEntry, kKeyProcedures> keys{};
};

struct ArrowCursorState {
  uint32_t window = 0;
};

DialogState dialog;
ArrowCursorState cursor;

const KVDialogPresenter* Presenter() { return GetHostLink().dialogs; }

// Calls the presenter's routine; nothing (a zero answer) when there is none.
template <typename Routine, typename... Arguments>
auto Present(Routine KVDialogPresenter::*routine, Arguments... arguments) {
  using Result = decltype((std::declval<KVDialogPresenter>().*routine)(arguments...));
  const KVDialogPresenter* presenter = Presenter();
  // Result() is a zero for a value and also valid for void, so one template serves both sorts of
  // routine.
  if (presenter == nullptr || presenter->*routine == nullptr) return Result();
  return (presenter->*routine)(arguments...);
}

// A key in an item without a key procedure is answered with 0, which leaves it to the item; the
// dialog's procedure does not see it.
int32_t HandleDialogEvent(int32_t event, int32_t item, int32_t key) {
  if (event == KVDialogKey) {
    for (const KeyEntry& entry : dialog.keys) {
      if (entry.procedure != nullptr && entry.item == item) return entry.procedure(item, key);
    }
    return 0;
  }
  return dialog.procedure != nullptr && dialog.procedure(event, item, key) ? 1 : 0;
}

bool ChooseFile(bool save, std::string* name, std::string_view defaultExtension,
                std::string_view title) {
  const KVDialogPresenter* presenter = Presenter();
  if (presenter == nullptr || presenter->chooseFile == nullptr) return false;
  std::array<char, kPathLimit + 1> path{};
  // The array starts as zeros and one byte is held back, so even a name cut to fit stays
  // terminated.
  name->copy(path.data(), path.size() - 1);
  const std::string extension(defaultExtension);
  const std::string heading(title);
  // A copy of its own, because the presenter writes its answer into path while it may still read
  // the initial name.
  const std::string initial(path.data());
  const KVFileRequest request{GetHostWindow(), save ? 1 : 0,      kFilterName,    kFilterPattern,
                              heading.c_str(), extension.c_str(), initial.c_str()};
  // On a cancelled choice the caller's name is left unchanged.
  if (presenter->chooseFile(&request, path.data(), static_cast<int32_t>(path.size())) != 1) {
    return false;
  }
  // Ends the path even if the presenter filled the whole buffer.
  path.back() = '\0';
  *name = path.data();
  return !name->empty();
}

}  // namespace

const KVDialogTemplate* FindDialogTemplate(int32_t id) {
  for (const KVDialogTemplate& candidate : kDialogTemplates) {
    if (candidate.id == id) return &candidate;
  }
  return nullptr;
}

int32_t RunAddInDialog(int32_t templateId, DialogProcedure procedure) {
  const KVDialogTemplate* found = FindDialogTemplate(templateId);
  const KVDialogPresenter* presenter = Presenter();
  // Checked before anything is changed, so there is nothing to undo. The answer is the same -1
  // that the presenter gives for a dialog it cannot show.
  if (found == nullptr || presenter == nullptr || presenter->runModal == nullptr) return -1;
  CallHost(HostFunction::kEnableMessages, nullptr, {});
  const uint32_t window = GetHostWindow();
  // False when an arrow is already installed, as in a dialog opened from another one; then the
  // outer dialog removes it.
  const bool arrow = InstallArrowCursor(window);
  // Kept so that a dialog opened from within another gives the outer one its procedure and keys
  // back.
  const DialogState saved = dialog;
  // The key table starts empty, so key procedures have to be set while the dialog runs, for
  // example on its initialise event.
  dialog = DialogState{procedure, {}};
  const int32_t result = presenter->runModal(window, found, &HandleDialogEvent);
  dialog = saved;
  if (arrow) RemoveArrowCursor(window);
  CallHost(HostFunction::kDisableMessages, nullptr, {});
  return result;
}

void EndAddInDialog(int32_t result) { Present(&KVDialogPresenter::endDialog, result); }

void SetDialogKeyProcedure(int32_t item, KeyProcedure procedure) {
  for (KeyEntry& entry : dialog.keys) {
    // An item's second procedure replaces its first, as slots fill from the front and are not
    // freed while the dialog runs.
    if (entry.procedure == nullptr || entry.item == item) {
      entry = KeyEntry{item, procedure};
      return;
    }
  }
}

void SetDialogItemChecked(int32_t item, bool checked) {
  Present(&KVDialogPresenter::setChecked, item, checked ? 1 : 0);
}

bool IsDialogItemChecked(int32_t item) { return Present(&KVDialogPresenter::isChecked, item) != 0; }

int32_t ListClientWidth(int32_t item) { return Present(&KVDialogPresenter::listClientWidth, item); }

void ListDeleteAllColumns(int32_t item) { Present(&KVDialogPresenter::listDeleteAllColumns, item); }

void ListInsertColumn(int32_t item, int32_t column, const std::string& heading, int32_t width) {
  Present(&KVDialogPresenter::listInsertColumn, item, column, heading.c_str(), width);
}

void ListDeleteAllRows(int32_t item) { Present(&KVDialogPresenter::listDeleteAllRows, item); }

void ListInsertRow(int32_t item, int32_t row, const std::string& text) {
  Present(&KVDialogPresenter::listInsertRow, item, row, text.c_str());
}

int32_t ListNextSelectedRow(int32_t item, int32_t after) {
  // Without a presenter no row is selected: 0 would be a row.
  if (Presenter() == nullptr || Presenter()->listNextSelectedRow == nullptr) return -1;
  return Present(&KVDialogPresenter::listNextSelectedRow, item, after);
}

void ListDeleteRow(int32_t item, int32_t row) {
  Present(&KVDialogPresenter::listDeleteRow, item, row);
}

bool ChooseSaveFile(std::string* name, std::string_view defaultExtension, std::string_view title) {
  return ChooseFile(true, name, defaultExtension, title);
}

bool ChooseMergeFile(std::string* name, std::string_view defaultExtension, std::string_view title) {
  return ChooseFile(false, name, defaultExtension, title);
}

bool InstallArrowCursor(uint32_t window) {
  // One window at a time can have the arrow; true tells the caller that it must remove it.
  if (window == 0 || cursor.window != 0) return false;
  Present(&KVDialogPresenter::setArrowCursor, window, 1);
  cursor.window = window;
  return true;
}

void RemoveArrowCursor(uint32_t window) {
  // A window other than the one recorded is ignored, so its cursor is not touched.
  if (window == 0 || cursor.window != window) return;
  cursor.window = 0;
  Present(&KVDialogPresenter::setArrowCursor, window, 0);
}

// Forgets the state without calling the presenter, so a cursor still installed is not restored
// here.
void ResetDialogs() {
  dialog = DialogState{};
  cursor = ArrowCursorState{};
}

}  // namespace tolvex
