#pragma once
// The program's dialogs without a display. Each run of a template takes the next script
// given for that template and plays its user actions in order; every item's state is logged
// once the dialog has opened and after each action. A run whose script is used up (or that
// has none) is closed with the close box, and one that still does not end then is ended
// with code 0, as a dialog that ends otherwise.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "os/dialog.h"

namespace korvel::os {

struct DialogAction {
  enum class Kind : uint8_t { Click, Type, Choose, Enter, Escape, CloseBox, Call };
  Kind kind = Kind::Click;
  int16_t item = 0;
  std::string text;   // Type: the edit item's new text
  int32_t index = 0;  // Choose: the entry picked
  std::function<void()> call;  // Call: runs while the dialog is open, as the user waits

  static DialogAction Click(int16_t item);
  static DialogAction Type(int16_t item, std::string text);
  static DialogAction Choose(int16_t item, int32_t index);
  static DialogAction Enter();
  static DialogAction Escape();
  static DialogAction CloseBox();
  static DialogAction Call(std::function<void()> call);
};

struct DialogItemState {
  int16_t id = 0;
  DialogItemKind kind = DialogItemKind::StaticText;
  std::string text;
  bool checked = false;
  bool enabled = true;
  bool shown = true;
  std::vector<std::string> entries;
  std::optional<int32_t> selection;
  friend bool operator==(const DialogItemState&, const DialogItemState&) = default;
};

struct DialogSnapshot {
  std::string step;  // "opened", "click 3", "type 14", "choose 17", "enter", ...
  std::vector<DialogItemState> items;
  int16_t focusedItem = 0;
  bool textSelected = false;  // the focused edit item's whole text is selected
  // The item's state; a test that names an item the template lacks fails on the empty one.
  DialogItemState Item(int16_t id) const;
};

struct DialogRunRecord {
  int16_t templateId = 0;
  int16_t ownerTemplateId = 0;  // 0: owned by the main window
  bool made = true;
  WindowRect rect;  // where the dialog stood when it ended
  std::vector<DialogSnapshot> snapshots;
  int hits = 0;  // item hits handed to the program
  int32_t endCode = 0;
  bool endedOtherwise = false;  // neither the program nor the close box ended it
  const DialogSnapshot& Last() const { return snapshots.back(); }
};

class HeadlessDialogs {
 public:
  HeadlessDialogs();
  void Reset();

  void Script(int16_t templateId, std::vector<DialogAction> actions);
  // The next run of the template cannot be made.
  void ScriptNotMade(int16_t templateId);
  const std::vector<DialogRunRecord>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  // The last run of the template, nullptr when there was none.
  const DialogRunRecord* LastRun(int16_t templateId) const;
  int RunCount(int16_t templateId) const;
  int OpenCount() const { return static_cast<int>(open_.size()); }
  // The main window's place on the screen, which owns dialogs run while no other is open.
  void SetMainWindowRect(const WindowRect& rect) { mainWindowRect_ = rect; }

  // The dialog's size: each grid cell is this many pixels, inside a margin on every side.
  static constexpr int32_t kCellWidth = 90;
  static constexpr int32_t kCellHeight = 26;
  static constexpr int32_t kMargin = 12;

  int32_t Run(const DialogTemplate& dialogTemplate, DialogClient& client);
  void End(DialogHandle dialog, int32_t code);
  bool SetText(DialogHandle dialog, int16_t item, const std::string& text);
  std::optional<std::string> Text(DialogHandle dialog, int16_t item);
  bool SetChecked(DialogHandle dialog, int16_t item, bool checked);
  bool Show(DialogHandle dialog, int16_t item, bool shown);
  bool Enable(DialogHandle dialog, int16_t item, bool enabled);
  bool Focus(DialogHandle dialog, int16_t item, bool selectAll);
  bool AddEntry(DialogHandle dialog, int16_t item, const std::string& text);
  bool SetSelection(DialogHandle dialog, int16_t item, int32_t index);
  std::optional<int32_t> Selection(DialogHandle dialog, int16_t item);
  bool WindowRectOf(DialogHandle dialog, WindowRect* rect);
  bool OwnerRectOf(DialogHandle dialog, WindowRect* rect);
  bool Move(DialogHandle dialog, int32_t left, int32_t top);

 private:
  struct OpenDialog {
    DialogHandle handle = kNoDialog;
    const DialogTemplate* dialogTemplate = nullptr;
    DialogClient* client = nullptr;
    std::vector<DialogItemState> items;
    int16_t focusedItem = 0;
    bool textSelected = false;
    WindowRect rect;
    WindowRect ownerRect;
    size_t record = 0;  // its entry in the log
    bool ended = false;
    int32_t endCode = 0;
  };

  OpenDialog* Find(DialogHandle dialog);
  DialogItemState* ItemOf(DialogHandle dialog, int16_t item);
  void Snapshot(OpenDialog& dialog, std::string step);
  void Perform(OpenDialog& dialog, const DialogAction& action);
  void Hit(OpenDialog& dialog, int16_t item);

  std::map<int16_t, std::deque<std::optional<std::vector<DialogAction>>>> scripts_;
  std::vector<DialogRunRecord> log_;
  std::deque<OpenDialog> open_;  // innermost last; references stay valid while it grows
  DialogHandle nextHandle_ = 1;
  WindowRect mainWindowRect_;
};

}  // namespace korvel::os
