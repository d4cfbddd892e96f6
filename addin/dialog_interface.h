#pragma once
// How the add-in's dialogs are presented: the host's lookup answers, for the presenter's
// ordinal, a procedure that gives the presenter's table of routines. The add-in describes each
// dialog by a template and runs it modally; the presenter calls the add-in's handler for what
// the user does, and the handler works the dialog's items through the same table. Texts are
// UTF-8 and zero-terminated; items are named by their ids, list rows from 0.

#include <cstdint>

namespace tolvex {

inline constexpr int32_t kDialogPresenterOrdinal = 16;

}  // namespace tolvex

extern "C" {

enum KVDialogControl { KVControlButton = 1, KVControlCheckBox = 2, KVControlListView = 3 };

enum KVDialogEvent {
  KVDialogInitialise = 1,      // before the dialog shows
  KVDialogItemHit = 2,         // a button pressed, a check box toggled: the item
  KVDialogKey = 3,             // a key pressed in the item: the item and the key code
  KVDialogClose = 4,           // the window's close box
  KVDialogHelpRequest = 5,     // help asked for on the item
  KVDialogPaletteChanged = 6,  // the system's colours changed
};

// Key codes of the key event.
enum { KVKeyDelete = 0x2E };

typedef struct KVDialogItem {
  int32_t id;
  int32_t control;  // a KVDialogControl
  const char* text;
} KVDialogItem;

typedef struct KVDialogTemplate {
  int32_t id;
  const char* title;
  int32_t width;  // dialog units
  int32_t height;
  int32_t itemCount;
  const KVDialogItem* items;
} KVDialogTemplate;

// Answers 1 when the add-in took the event, 0 to leave it to the item itself.
typedef int32_t (*KVDialogHandler)(int32_t event, int32_t item, int32_t key);

typedef struct KVFileRequest {
  uint32_t owner;
  int32_t save;  // 1 the save dialog, 0 the open dialog
  const char* filterName;
  const char* filterPattern;
  const char* title;
  const char* defaultExtension;
  const char* initialName;
} KVFileRequest;

typedef struct KVDialogPresenter {
  // Shows the dialog until the handler ends it; answers the id it was ended with, or -1 when
  // the dialog cannot be shown.
  int32_t (*runModal)(uint32_t owner, const KVDialogTemplate* dialog, KVDialogHandler handler);
  void (*endDialog)(int32_t result);
  void (*setChecked)(int32_t item, int32_t checked);
  int32_t (*isChecked)(int32_t item);
  int32_t (*listClientWidth)(int32_t item);
  void (*listDeleteAllColumns)(int32_t item);
  void (*listInsertColumn)(int32_t item, int32_t column, const char* heading, int32_t width);
  void (*listDeleteAllRows)(int32_t item);
  void (*listInsertRow)(int32_t item, int32_t row, const char* text);
  // The first selected row after the given one (-1: from the top); -1 when there is none.
  int32_t (*listNextSelectedRow)(int32_t item, int32_t after);
  void (*listDeleteRow)(int32_t item, int32_t row);
  // Fills path (capacity bytes with the terminator) and answers 1 when the user chose a file.
  int32_t (*chooseFile)(const KVFileRequest* request, char* path, int32_t capacity);
  // The standard arrow over the window (arrow 1) or the window's own cursor again (0).
  void (*setArrowCursor)(uint32_t window, int32_t arrow);
} KVDialogPresenter;

typedef const KVDialogPresenter* (*KVDialogPresenterProcedure)(void);
}
