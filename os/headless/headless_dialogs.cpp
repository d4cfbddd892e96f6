/*
 * Plays the part of the user in front of modal dialogs, with no window shown. A run takes the next
 * script queued for its template, builds the item states from the template, and performs the
 * actions one by one. Each action changes the states as a user's hand would, tells the client
 * through a hit, and ends in a snapshot. While it is told, the client calls back with the dialog's
 * handle to read or change items, move the dialog or end it. Open dialogs form a stack, so a
 * client may run another dialog from inside a hit, and the log keeps one record for each run.
 */
#include "os/headless/headless_dialogs.h"

#include <cerrno>

namespace korvel::os {

DialogAction DialogAction::Click(int16_t item) {
  DialogAction action;
  action.kind = Kind::Click;
  action.item = item;
  return action;
}

// The text replaces what the field holds: typing "c" into a field with "ab" leaves "c", with one
// hit.
DialogAction DialogAction::Type(int16_t item, std::string text) {
  DialogAction action;
  action.kind = Kind::Type;
  action.item = item;
  action.text = std::move(text);
  return action;
}

DialogAction DialogAction::Choose(int16_t item, int32_t index) {
  DialogAction action;
  action.kind = Kind::Choose;
  action.item = item;
  action.index = index;
  return action;
}

DialogAction DialogAction::Enter() {
  DialogAction action;
  action.kind = Kind::Enter;
  return action;
}

DialogAction DialogAction::Escape() {
  DialogAction action;
  action.kind = Kind::Escape;
  return action;
}

DialogAction DialogAction::CloseBox() {
  DialogAction action;
  action.kind = Kind::CloseBox;
  return action;
}

DialogAction DialogAction::Call(std::function<void()> call) {
  DialogAction action;
  action.kind = Kind::Call;
  action.call = std::move(call);
  return action;
}

// Answers a copy; an id the snapshot lacks gives a default state rather than an error.
DialogItemState DialogSnapshot::Item(int16_t id) const {
  for (const DialogItemState& item : items) {
    if (item.id == id) return item;
  }
  return DialogItemState{};
}

HeadlessDialogs::HeadlessDialogs() { Reset(); }

// Not for use while a dialog runs: Run still refers to its entry in open_, which is cleared here.
// Handles start again at 1, so one kept from before can name a later dialog.
void HeadlessDialogs::Reset() {
  scripts_.clear();
  log_.clear();
  open_.clear();
  nextHandle_ = 1;
  mainWindowRect_ = WindowRect{0, 0, 768, 1024};
}

// Scripts wait in a queue of their own for each template id: with two queued, the first run takes
// the first and the second run the other.
void HeadlessDialogs::Script(int16_t templateId, std::vector<DialogAction> actions) {
  scripts_[templateId].push_back(std::move(actions));
}

// An empty optional takes a place in the same queue, so a failure can be set between two ordinary
// runs.
void HeadlessDialogs::ScriptNotMade(int16_t templateId) {
  scripts_[templateId].push_back(std::nullopt);
}

// Runs are logged as they open, so this finds the one opened last, which may still be open and
// lack its final code and rectangle. The pointer leads into the log: don't keep it across another
// run or a reset.
const DialogRunRecord* HeadlessDialogs::LastRun(int16_t templateId) const {
  for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
    if (it->templateId == templateId) return &*it;
  }
  return nullptr;
}

int HeadlessDialogs::RunCount(int16_t templateId) const {
  int count = 0;
  for (const DialogRunRecord& run : log_) {
    if (run.templateId == templateId) ++count;
  }
  return count;
}

int32_t HeadlessDialogs::Run(const DialogTemplate& dialogTemplate, DialogClient& client) {
  std::vector<DialogAction> actions;
  auto scripted = scripts_.find(dialogTemplate.id);
  if (scripted != scripts_.end() && !scripted->second.empty()) {
    std::optional<std::vector<DialogAction>> script = std::move(scripted->second.front());
    // The script leaves the queue before the client hears anything, so a nested run of the same
    // template takes the next one.
    scripted->second.pop_front();
    // A dialog that could not be made is logged too, but the client is never called and no handle
    // is used up.
    if (!script) {
      DialogRunRecord record;
      record.templateId = dialogTemplate.id;
      record.made = false;
      record.endCode = kDialogNotMade;
      log_.push_back(std::move(record));
      errno = ENOMEM;
      return kDialogNotMade;
    }
    actions = std::move(*script);
  }

  OpenDialog dialog;
  dialog.handle = nextHandle_++;
  dialog.dialogTemplate = &dialogTemplate;
  dialog.client = &client;
  for (const DialogItemTemplate& item : dialogTemplate.items) {
    DialogItemState state;
    state.id = item.id;
    state.kind = item.kind;
    state.text = item.text;
    dialog.items.push_back(std::move(state));
  }
  DialogRunRecord record;
  record.templateId = dialogTemplate.id;
  if (open_.empty()) {
    dialog.ownerRect = mainWindowRect_;
  } else {
    // A nested dialog belongs to the one on top of the stack. The rectangle is copied, so moving
    // the owner later does not change it.
    dialog.ownerRect = open_.back().rect;
    record.ownerTemplateId = open_.back().dialogTemplate->id;
  }
  // A new dialog stands at its owner's top left until the program moves it.
  int32_t width = dialogTemplate.columns * kCellWidth + 2 * kMargin;
  int32_t height = dialogTemplate.rows * kCellHeight + 2 * kMargin;
  dialog.rect = WindowRect{dialog.ownerRect.top, dialog.ownerRect.left,
                           dialog.ownerRect.top + height, dialog.ownerRect.left + width};
  // The index must be taken before the push: with two records logged it is 2, the place the new
  // one gets. An index stays right when nested runs append to the log.
  dialog.record = log_.size();
  log_.push_back(std::move(record));
  open_.push_back(std::move(dialog));
  // This reference is used after client calls that may push nested dialogs, so open_ must be a
  // container that keeps its elements in place as it grows.
  OpenDialog& running = open_.back();

  client.DialogOpened(running.handle);
  // Taken after the client has filled in the items, and even if it has already ended the dialog,
  // in which case no action is performed.
  Snapshot(running, "opened");
  for (const DialogAction& action : actions) {
    if (running.ended) break;
    Perform(running, action);
  }
  // A script that runs out, or none at all, closes the dialog as the user would, so the client can
  // still answer the cancel button.
  if (!running.ended) Perform(running, DialogAction::CloseBox());
  // With no cancel button, or a client that ignores it, the run is ended here with code 0 and
  // marked, so a script can't leave a dialog open forever.
  if (!running.ended) {
    running.ended = true;
    running.endCode = 0;
    log_[running.record].endedOtherwise = true;
  }
  DialogRunRecord& done = log_[running.record];
  done.endCode = running.endCode;
  done.rect = running.rect;
  int32_t code = running.endCode;
  // Nested runs have popped their own entries by now, so the last one is this dialog.
  open_.pop_back();
  return code;
}

void HeadlessDialogs::Snapshot(OpenDialog& dialog, std::string step) {
  DialogSnapshot snapshot;
  snapshot.step = std::move(step);
  snapshot.items = dialog.items;
  snapshot.focusedItem = dialog.focusedItem;
  snapshot.textSelected = dialog.textSelected;
  log_[dialog.record].snapshots.push_back(std::move(snapshot));
}

// The hit is counted before the client is told, so the count already includes it during the call.
void HeadlessDialogs::Hit(OpenDialog& dialog, int16_t item) {
  ++log_[dialog.record].hits;
  dialog.client->DialogItemHit(dialog.handle, item);
}

void HeadlessDialogs::Perform(OpenDialog& dialog, const DialogAction& action) {
  // Disabled, hidden and unknown items can't be used: the action then does nothing, but its
  // snapshot is still taken.
  auto usable = [&](int16_t id) -> DialogItemState* {
    DialogItemState* item = ItemOf(dialog.handle, id);
    return item != nullptr && item->enabled && item->shown ? item : nullptr;
  };
  std::string step;
  switch (action.kind) {
    case DialogAction::Kind::Click: {
      step = "click " + std::to_string(action.item);
      DialogItemState* item = usable(action.item);
      if (item == nullptr) break;
      if (item->kind == DialogItemKind::Button) {
        Hit(dialog, action.item);
      } else if (item->kind == DialogItemKind::CheckBox) {
        // The state changes before the hit, so a client that reads the item in its handler sees
        // the new value.
        item->checked = !item->checked;
        Hit(dialog, action.item);
      } else if (item->kind == DialogItemKind::RadioButton && !item->checked) {
        // Group 0 means no group: the button is then checked without clearing others. Clicking a
        // button that is already checked makes no hit.
        int16_t group = 0;
        for (const DialogItemTemplate& t : dialog.dialogTemplate->items) {
          if (t.id == action.item) group = t.radioGroup;
        }
        for (const DialogItemTemplate& t : dialog.dialogTemplate->items) {
          if (group != 0 && t.radioGroup == group) {
            if (DialogItemState* other = ItemOf(dialog.handle, t.id)) other->checked = false;
          }
        }
        item->checked = true;
        Hit(dialog, action.item);
      } else if (item->kind == DialogItemKind::Edit) {
        dialog.focusedItem = action.item;
        dialog.textSelected = false;
      }
      break;
    }
    case DialogAction::Kind::Type: {
      step = "type " + std::to_string(action.item);
      DialogItemState* item = usable(action.item);
      if (item == nullptr || item->kind != DialogItemKind::Edit) break;
      item->text = action.text;
      dialog.focusedItem = action.item;
      dialog.textSelected = false;
      Hit(dialog, action.item);
      break;
    }
    case DialogAction::Kind::Choose: {
      step = "choose " + std::to_string(action.item);
      DialogItemState* item = usable(action.item);
      if (item == nullptr || item->kind != DialogItemKind::DropDownList) break;
      // An index outside the entries is skipped: with three entries, 0 to 2 can be chosen.
      if (action.index < 0 || static_cast<size_t>(action.index) >= item->entries.size()) break;
      item->selection = action.index;
      Hit(dialog, action.item);
      break;
    }
    case DialogAction::Kind::Enter: {
      step = "enter";
      int16_t button = dialog.dialogTemplate->defaultButton;
      if (button != 0 && usable(button) != nullptr) Hit(dialog, button);
      break;
    }
    case DialogAction::Kind::Escape:
    case DialogAction::Kind::CloseBox: {
      step = action.kind == DialogAction::Kind::Escape ? "escape" : "close box";
      // Unlike the default button for Enter, the cancel button is hit even when it is disabled or
      // hidden. The two kinds differ only in the step's name.
      int16_t button = dialog.dialogTemplate->cancelButton;
      if (button != 0) Hit(dialog, button);
      break;
    }
    case DialogAction::Kind::Call:
      step = "call";
      if (action.call) action.call();
      break;
  }
  // The dialog's entry outlives its end until Run pops it, so the step that ended it gets a
  // snapshot too.
  Snapshot(dialog, std::move(step));
}

HeadlessDialogs::OpenDialog* HeadlessDialogs::Find(DialogHandle dialog) {
  for (OpenDialog& open : open_) {
    if (open.handle == dialog) return &open;
  }
  return nullptr;
}

DialogItemState* HeadlessDialogs::ItemOf(DialogHandle dialog, int16_t item) {
  OpenDialog* open = Find(dialog);
  if (open == nullptr) return nullptr;
  for (DialogItemState& state : open->items) {
    if (state.id == item) return &state;
  }
  return nullptr;
}

namespace {

// Sets errno to ENOENT and passes the failure answer through, so callers can return it in one
// line.
template <typename T>
T Missing(T answer) {
  errno = ENOENT;
  return answer;
}

}  // namespace

// Only marks the dialog; Run notices once the current action is over. The first code stays, and
// later calls are ignored.
void HeadlessDialogs::End(DialogHandle dialog, int32_t code) {
  OpenDialog* open = Find(dialog);
  if (open == nullptr || open->ended) return;
  open->ended = true;
  open->endCode = code;
}

bool HeadlessDialogs::SetText(DialogHandle dialog, int16_t item, const std::string& text) {
  DialogItemState* state = ItemOf(dialog, item);
  if (state == nullptr || state->kind == DialogItemKind::DropDownList) return Missing(false);
  state->text = text;
  return true;
}

std::optional<std::string> HeadlessDialogs::Text(DialogHandle dialog, int16_t item) {
  DialogItemState* state = ItemOf(dialog, item);
  if (state == nullptr) return Missing(std::optional<std::string>());
  if (state->kind == DialogItemKind::DropDownList) {
    // A list without a selection gives an empty text, not nullopt, which is kept for a missing
    // item.
    if (!state->selection) return std::string();
    return state->entries[static_cast<size_t>(*state->selection)];
  }
  return state->text;
}

bool HeadlessDialogs::SetChecked(DialogHandle dialog, int16_t item, bool checked) {
  DialogItemState* state = ItemOf(dialog, item);
  if (state == nullptr || (state->kind != DialogItemKind::CheckBox &&
                           state->kind != DialogItemKind::RadioButton)) {
    return Missing(false);
  }
  state->checked = checked;
  return true;
}

bool HeadlessDialogs::Show(DialogHandle dialog, int16_t item, bool shown) {
  DialogItemState* state = ItemOf(dialog, item);
  if (state == nullptr) return Missing(false);
  state->shown = shown;
  return true;
}

bool HeadlessDialogs::Enable(DialogHandle dialog, int16_t item, bool enabled) {
  DialogItemState* state = ItemOf(dialog, item);
  if (state == nullptr) return Missing(false);
  state->enabled = enabled;
  return true;
}

bool HeadlessDialogs::Focus(DialogHandle dialog, int16_t item, bool selectAll) {
  OpenDialog* open = Find(dialog);
  DialogItemState* state = ItemOf(dialog, item);
  if (open == nullptr || state == nullptr) return Missing(false);
  open->focusedItem = item;
  // Selecting all has a meaning only in an edit field; other items just take the focus.
  open->textSelected = selectAll && state->kind == DialogItemKind::Edit;
  return true;
}

bool HeadlessDialogs::AddEntry(DialogHandle dialog, int16_t item, const std::string& text) {
  DialogItemState* state = ItemOf(dialog, item);
  if (state == nullptr || state->kind != DialogItemKind::DropDownList) return Missing(false);
  state->entries.push_back(text);
  return true;
}

bool HeadlessDialogs::SetSelection(DialogHandle dialog, int16_t item, int32_t index) {
  DialogItemState* state = ItemOf(dialog, item);
  if (state == nullptr || state->kind != DialogItemKind::DropDownList) return Missing(false);
  // A bad index fails with EINVAL and leaves the selection alone, while a missing item or another
  // kind gives ENOENT. No hit is made.
  if (index < 0 || static_cast<size_t>(index) >= state->entries.size()) {
    errno = EINVAL;
    return false;
  }
  state->selection = index;
  return true;
}

std::optional<int32_t> HeadlessDialogs::Selection(DialogHandle dialog, int16_t item) {
  DialogItemState* state = ItemOf(dialog, item);
  if (state == nullptr || state->kind != DialogItemKind::DropDownList) {
    return Missing(std::optional<int32_t>());
  }
  return state->selection;
}

bool HeadlessDialogs::WindowRectOf(DialogHandle dialog, WindowRect* rect) {
  OpenDialog* open = Find(dialog);
  if (open == nullptr) return Missing(false);
  *rect = open->rect;
  return true;
}

bool HeadlessDialogs::OwnerRectOf(DialogHandle dialog, WindowRect* rect) {
  OpenDialog* open = Find(dialog);
  if (open == nullptr) return Missing(false);
  *rect = open->ownerRect;
  return true;
}

bool HeadlessDialogs::Move(DialogHandle dialog, int32_t left, int32_t top) {
  OpenDialog* open = Find(dialog);
  if (open == nullptr) return Missing(false);
  // Size is kept and only the corner moves: top 10, left 20, bottom 110, right 220 moved to left
  // 5, top 7 becomes 7, 5, 107, 205.
  int32_t width = open->rect.right - open->rect.left;
  int32_t height = open->rect.bottom - open->rect.top;
  open->rect = WindowRect{top, left, top + height, left + width};
  return true;
}

}  // namespace korvel::os
