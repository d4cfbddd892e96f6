#pragma once
// The Send dialog: the selected columns listed by address or header text, the check box of the
// first row's names, and Send, Save As and Merge.

#include <cstdint>

#include "addin/failure_codes.h"

namespace tolvex {

inline constexpr int32_t kAboutButton = 1000;
inline constexpr int32_t kCancelButton = 1001;
inline constexpr int32_t kHelpButton = 1002;
inline constexpr int32_t kMergeButton = 1003;
inline constexpr int32_t kSaveAsButton = 1005;
inline constexpr int32_t kSendButton = 1006;
inline constexpr int32_t kNamesCheckBox = 1007;
inline constexpr int32_t kColumnList = 1008;
// The ids every dialog of the add-in ends with as they are: OK, the close box's Cancel.
inline constexpr int32_t kOkId = 1;
inline constexpr int32_t kCancelId = 2;
inline constexpr int32_t kOtherOkId = 1004;

inline constexpr char kSaveAsInitialName[] = "Converted Excel Data";
inline constexpr char kSaveAsTitle[] = "Save as Korvel Interchange File";
inline constexpr char kMergeTitle[] = "Merge with Korvel Interchange File";
inline constexpr char kDefaultExtension[] = "vsk";

// The dialog on the current selection, every column sent as text; its failures are alerted
// with "launch the dialog".
void RunSendDialog();

bool SendDialogProcedure(int32_t event, int32_t item, int32_t key);
// The Delete key removes every selected row and its column from the send.
bool ColumnListKeyProc(int32_t item, int32_t key);
// What every dialog of the add-in does alike: closing, OK and Cancel, Help, help on a control.
bool HandleCommonDialogMessage(int32_t event, int32_t item);

}  // namespace tolvex
