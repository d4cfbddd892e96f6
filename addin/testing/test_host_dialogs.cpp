// The test host's presentation of the add-in's dialogs: each run follows its script, a step at
// a time, and every item's state is noted after each step.

#include <algorithm>
#include <cstring>

#include "addin/testing/test_host.h"

namespace tolvex::test_host {

namespace {

// The presenter's table holds plain functions with no context argument, so the wrappers below look
// up the connected host at each call and forward to the TestHost method of the same name. With no
// host connected they do nothing, or return 0 or -1.
TestHost* Host() { return TestHost::Current(); }

int32_t RunModal(uint32_t owner, const KVDialogTemplate* dialog, KVDialogHandler handler) {
  return Host() != nullptr ? Host()->RunModal(owner, dialog, handler) : -1;
}

void EndDialog(int32_t result) {
  if (Host() != nullptr) Host()->EndDialog(result);
}

void SetChecked(int32_t item, int32_t checked) {
  if (Host() != nullptr) Host()->SetChecked(item, checked != 0);
}

int32_t IsChecked(int32_t item) { return Host() != nullptr && Host()->IsChecked(item) ? 1 : 0; }

int32_t ListClientWidth(int32_t /*item*/) { return kListClientWidth; }

// The list's item id is dropped here and in the other list wrappers, because a snapshot holds the
// columns and rows of a single list view.
void ListDeleteAllColumns(int32_t /*item*/) {
  if (Host() != nullptr) Host()->ListDeleteAllColumns();
}

void ListInsertColumn(int32_t /*item*/, int32_t column, const char* heading, int32_t width) {
  if (Host() != nullptr) Host()->ListInsertColumn(column, heading, width);
}

void ListDeleteAllRows(int32_t /*item*/) {
  if (Host() != nullptr) Host()->ListDeleteAllRows();
}

void ListInsertRow(int32_t /*item*/, int32_t row, const char* text) {
  if (Host() != nullptr) Host()->ListInsertRow(row, text);
}

int32_t ListNextSelectedRow(int32_t /*item*/, int32_t after) {
  return Host() != nullptr ? Host()->ListNextSelectedRow(after) : -1;
}

void ListDeleteRow(int32_t /*item*/, int32_t row) {
  if (Host() != nullptr) Host()->ListDeleteRow(row);
}

int32_t ChooseFile(const KVFileRequest* request, char* path, int32_t capacity) {
  return Host() != nullptr && request != nullptr && Host()->ChooseFile(*request, path, capacity)
             ? 1
             : 0;
}

void SetArrowCursor(uint32_t window, int32_t arrow) {
  if (Host() != nullptr) Host()->SetArrowCursor(window, arrow != 0);
}

// The entries are matched to the table's members by position. Some routines share a signature,
// such as ListDeleteAllColumns and ListDeleteAllRows, so swapping them would still compile.
constexpr KVDialogPresenter kPresenter = {
    &RunModal,         &EndDialog,
    &SetChecked,       &IsChecked,
    &ListClientWidth,  &ListDeleteAllColumns,
    &ListInsertColumn, &ListDeleteAllRows,
    &ListInsertRow,    &ListNextSelectedRow,
    &ListDeleteRow,    &ChooseFile,
    &SetArrowCursor,
};

}  // namespace

const KVDialogPresenter* TestDialogPresenter() { return &kPresenter; }

// Runs the whole dialog before returning: the handler is called for the initialisation and for the
// script's steps, and calls back into this host through the presenter's table. Returns what
// EndDialog was given, or -1 when the dialog was not shown or never ended.
int32_t TestHost::RunModal(uint32_t owner, const KVDialogTemplate* dialog,
                           KVDialogHandler handler) {
  // A dialog already open also refuses the run, so a handler cannot nest a second one. A refused
  // run takes no script and leaves no DialogRun.
  if (!dialogsPresented_ || dialog_ != nullptr || dialog == nullptr || handler == nullptr) {
    return -1;
  }
  // Must exist before the first handler call, since the item and list routines ignore calls while
  // dialog_ is null.
  dialog_ = std::make_unique<ActiveDialog>();
  DialogRun& run = dialog_->run;
  run.templateId = dialog->id;
  run.title = dialog->title != nullptr ? dialog->title : "";
  run.width = dialog->width;
  run.height = dialog->height;
  run.owner = owner;
  run.messagesEnabled = messagesEnabled_;
  for (int32_t i = 0; i < dialog->itemCount; ++i) {
    const KVDialogItem& item = dialog->items[i];
    run.items.emplace_back(item.id, item.control);
    run.itemTexts.emplace_back(item.text != nullptr ? item.text : "");
    // Gives every check box an entry, so that the snapshots show it even if the handler never sets
    // it.
    if (item.control == KVControlCheckBox) dialog_->items.checked[item.id] = false;
  }
  handler(KVDialogInitialise, 0, 0);
  run.states.push_back(dialog_->items);
  std::vector<DialogStep> script;
  // The script is taken even if the handler ended the dialog while initialising; its steps are
  // then dropped and do not pass to the next dialog.
  if (!dialogScripts_.empty()) {
    script = std::move(dialogScripts_.front());
    dialogScripts_.pop_front();
  }
  for (const DialogStep& step : script) {
    if (dialog_->ended) break;
    PerformStep(step, handler);
    // A script of three steps whose second ends the dialog leaves three states: the initial one
    // and one for each step performed.
    dialog_->run.states.push_back(dialog_->items);
  }
  // A script that leaves the dialog open ends with the close box.
  if (!dialog_->ended) handler(KVDialogClose, 0, 0);
  // The handler may have answered the close by calling EndDialog, so the flag is read again. No
  // state is recorded for this implied close.
  const int32_t result = dialog_->ended ? dialog_->result : -1;
  dialog_->run.result = result;
  dialogRuns_.push_back(std::move(dialog_->run));
  dialog_.reset();
  return result;
}

void TestHost::PerformStep(const DialogStep& step, KVDialogHandler handler) {
  DialogSnapshot& items = dialog_->items;
  switch (step.action) {
    case DialogStep::Action::kClick:
      handler(KVDialogItemHit, step.item, 0);
      break;
    case DialogStep::Action::kToggle:
      // The box changes before the handler hears of it, so IsChecked called from the handler gives
      // the new value.
      items.checked[step.item] = !items.checked[step.item];
      handler(KVDialogItemHit, step.item, 0);
      break;
    case DialogStep::Action::kSelectRows:
      // Replaces the selection without telling the handler. With five rows, {4, 1, 9} becomes {1,
      // 4}: 9 is out of range, and ListNextSelectedRow relies on ascending order.
      items.selected.clear();
      for (int32_t row : step.rows) {
        if (row >= 0 && row < static_cast<int32_t>(items.rows.size())) {
          items.selected.push_back(row);
        }
      }
      std::sort(items.selected.begin(), items.selected.end());
      break;
    case DialogStep::Action::kKey:
      handler(KVDialogKey, step.item, step.key);
      break;
    case DialogStep::Action::kClose:
      handler(KVDialogClose, 0, 0);
      break;
    case DialogStep::Action::kHelpRequest:
      handler(KVDialogHelpRequest, step.item, 0);
      break;
  }
}

void TestHost::EndDialog(int32_t result) {
  // The first result stands. Ending only marks the dialog: the handler call in progress runs on,
  // and RunModal stops before the next step.
  if (dialog_ == nullptr || dialog_->ended) return;
  dialog_->ended = true;
  dialog_->result = result;
}

void TestHost::SetChecked(int32_t item, bool checked) {
  if (dialog_ != nullptr) dialog_->items.checked[item] = checked;
}

bool TestHost::IsChecked(int32_t item) const {
  if (dialog_ == nullptr) return false;
  const auto found = dialog_->items.checked.find(item);
  return found != dialog_->items.checked.end() && found->second;
}

void TestHost::ListDeleteAllColumns() {
  if (dialog_ == nullptr) return;
  dialog_->items.headings.clear();
  dialog_->items.headingWidths.clear();
}

void TestHost::ListInsertColumn(int32_t column, const std::string& heading, int32_t width) {
  if (dialog_ == nullptr) return;
  DialogSnapshot& items = dialog_->items;
  // Positions out of range go to the nearest end: with two headings, 9 inserts at 2 and -1 at 0.
  // Headings and widths take the same position to stay paired.
  const auto at = static_cast<size_t>(
      std::clamp<int32_t>(column, 0, static_cast<int32_t>(items.headings.size())));
  items.headings.insert(items.headings.begin() + static_cast<std::ptrdiff_t>(at), heading);
  items.headingWidths.insert(items.headingWidths.begin() + static_cast<std::ptrdiff_t>(at), width);
}

void TestHost::ListDeleteAllRows() {
  if (dialog_ == nullptr) return;
  dialog_->items.rows.clear();
  dialog_->items.selected.clear();
}

void TestHost::ListInsertRow(int32_t row, const std::string& text) {
  if (dialog_ == nullptr) return;
  DialogSnapshot& items = dialog_->items;
  const auto at =
      static_cast<size_t>(std::clamp<int32_t>(row, 0, static_cast<int32_t>(items.rows.size())));
  items.rows.insert(items.rows.begin() + static_cast<std::ptrdiff_t>(at), text);
  // Keeps the same rows selected: inserting at 2 turns {1, 3} into {1, 4}.
  for (int32_t& selected : items.selected) {
    if (selected >= static_cast<int32_t>(at)) ++selected;
  }
}

// Passing -1 gives the first selected row, and passing each answer back walks the rest until -1.
int32_t TestHost::ListNextSelectedRow(int32_t after) const {
  if (dialog_ == nullptr) return -1;
  for (int32_t row : dialog_->items.selected) {
    if (row > after) return row;
  }
  return -1;
}

void TestHost::ListDeleteRow(int32_t row) {
  if (dialog_ == nullptr) return;
  DialogSnapshot& items = dialog_->items;
  if (row < 0 || row >= static_cast<int32_t>(items.rows.size())) return;
  items.rows.erase(items.rows.begin() + row);
  // Rows below the deleted one move up: deleting row 1 turns a selection of {1, 2} into {1}, so a
  // walk that deletes as it goes must continue from the row before.
  std::vector<int32_t> selected;
  for (int32_t at : items.selected) {
    if (at != row) selected.push_back(at > row ? at - 1 : at);
  }
  items.selected = std::move(selected);
}

bool TestHost::ChooseFile(const KVFileRequest& request, char* path, int32_t capacity) {
  auto text = [](const char* value) { return std::string(value != nullptr ? value : ""); };
  // Recorded before any check, so cancelled requests are listed too.
  fileRequests_.push_back(FileRequest{request.save != 0, request.owner, text(request.filterName),
                                      text(request.filterPattern), text(request.title),
                                      text(request.defaultExtension), text(request.initialName)});
  if (!dialogsPresented_ || fileChoices_.empty() || path == nullptr || capacity <= 0) {
    // A request that cannot be met still uses up its choice, which keeps later choices matched to
    // later requests.
    if (!fileChoices_.empty()) fileChoices_.pop_front();
    return false;
  }
  const std::optional<std::string> choice = std::move(fileChoices_.front());
  fileChoices_.pop_front();
  // The terminating null needs a place as well: a capacity of 260 takes at most 259 characters. On
  // failure the caller's buffer is left untouched.
  if (!choice || choice->size() >= static_cast<size_t>(capacity)) return false;
  std::memcpy(path, choice->c_str(), choice->size() + 1);
  return true;
}

void TestHost::SetArrowCursor(uint32_t window, bool arrow) {
  cursorChanges_.emplace_back(window, arrow);
}

}  // namespace tolvex::test_host
