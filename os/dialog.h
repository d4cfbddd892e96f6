#pragma once
// Dialogs: the program's modal dialogs built from its templates, and the common dialogs of
// the system (file choosers, print) with their error reporting. Texts are UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/window.h"

namespace korvel::os {

// --- The program's dialogs ---------------------------------------------------------------

enum class DialogItemKind : uint8_t {
  StaticText,
  Edit,
  Button,
  CheckBox,
  RadioButton,
  DropDownList,
  GroupFrame,
};

// One item, laid out on the dialog's grid: it covers rowSpan x columnSpan cells from
// (row, column), counted from 0. A group frame covers the items inside it. The text is shown
// with "&" before its mnemonic letter, as menu texts are.
struct DialogItemTemplate {
  int16_t id = 0;
  DialogItemKind kind = DialogItemKind::StaticText;
  std::string text;
  int16_t row = 0;
  int16_t column = 0;
  int16_t rowSpan = 1;
  int16_t columnSpan = 1;
  // Radio buttons of one group (not 0) turn each other off.
  int16_t radioGroup = 0;
};

struct DialogTemplate {
  int16_t id = 0;
  std::string title;
  int16_t rows = 1;
  int16_t columns = 1;
  // Enter presses the default button; Escape and the close box press the cancel button.
  int16_t defaultButton = 0;
  int16_t cancelButton = 0;
  std::vector<DialogItemTemplate> items;
};

// An open dialog; 0 is none.
using DialogHandle = uint32_t;
inline constexpr DialogHandle kNoDialog = 0;
inline constexpr int32_t kDialogNotMade = -1;

// What the program does while its dialog runs. Opened comes once, before the dialog shows;
// ItemHit for every click of a button or check box, a radio button turned on, an edit
// item's change and a drop-down choice made by the user. Changes the program makes through
// the calls below send nothing.
class DialogClient {
 public:
  virtual ~DialogClient() = default;
  virtual void DialogOpened(DialogHandle dialog) = 0;
  virtual void DialogItemHit(DialogHandle dialog, int16_t item) = 0;
};

// Runs the dialog modally, owned by the innermost open dialog or else by the main window,
// until EndModalDialog; answers the code given there, or kDialogNotMade (errno set) when
// the dialog could not be made. The program's windows keep being painted meanwhile.
int32_t RunModalDialog(const DialogTemplate& dialogTemplate, DialogClient& client);
void EndModalDialog(DialogHandle dialog, int32_t code);

// Item operations; false (errno ENOENT) for an item the dialog lacks or the wrong kind of
// item. Texts read back whole; the program cuts them to its own length.
bool SetDialogItemText(DialogHandle dialog, int16_t item, const std::string& text);
std::optional<std::string> DialogItemText(DialogHandle dialog, int16_t item);
bool SetDialogItemChecked(DialogHandle dialog, int16_t item, bool checked);
bool ShowDialogItem(DialogHandle dialog, int16_t item, bool shown);
bool EnableDialogItem(DialogHandle dialog, int16_t item, bool enabled);
// Focus to the item; for an edit item with its whole text selected when asked.
bool FocusDialogItem(DialogHandle dialog, int16_t item, bool selectAll);
// Drop-down lists: entries are appended; the selection is an entry's place, from 0.
bool AddDialogListEntry(DialogHandle dialog, int16_t item, const std::string& text);
bool SetDialogListSelection(DialogHandle dialog, int16_t item, int32_t index);
// nullopt when the list has no selection (or is no list).
std::optional<int32_t> DialogListSelection(DialogHandle dialog, int16_t item);

// The dialog's place and size on the screen, and its owner's: the dialog it is run from, or
// the main window, or the screen when there is neither.
bool DialogWindowRect(DialogHandle dialog, WindowRect* rect);
bool DialogOwnerRect(DialogHandle dialog, WindowRect* rect);
// Moves the dialog, its size kept.
bool MoveDialogWindow(DialogHandle dialog, int32_t left, int32_t top);

// --- Common dialogs ----------------------------------------------------------------------

// One entry of a file chooser's type list: the name shown and its patterns, several
// separated by ';' ("*.kvl;*.opl").
struct FileFilter {
  std::string name;
  std::string patterns;
};

struct OpenFileRequest {
  std::vector<FileFilter> filters;
  size_t selectedFilter = 0;  // index into filters
  std::string folder;         // where the chooser starts (UTF-8); empty: the system's choice
  bool hideReadOnlyBox = true;
  bool mustExist = true;      // only an existing folder and file can be chosen
};

struct SaveFileRequest {
  std::vector<FileFilter> filters;
  size_t selectedFilter = 0;
  std::string folder;         // as for the Open dialog
  std::string title;          // empty: the system's own
  std::string suggestedName;  // the name the chooser starts with
};

// The modal Open dialog, owned by the main window. The chosen path (UTF-8), or nullopt when
// the user cancelled or the dialog failed; CommonDialogError then tells which.
std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request);
// The modal Save dialog: the same, after the user has agreed to replace a file that exists.
std::optional<std::string> RunSaveFileDialog(const SaveFileRequest& request);

// The extended error of the last common dialog: 0 when the user cancelled it, 4104 when
// there is no default printer.
uint32_t CommonDialogError();

// A file pattern that matches names in any case, for choosers whose matching is exact:
// every ASCII letter becomes the bracket pair of its two cases ("*.kvl" gives
// "*.[kK][vV][lL]"); letters already inside brackets stay as they are.
std::string AnyCaseGlob(std::string_view pattern);

}  // namespace korvel::os
