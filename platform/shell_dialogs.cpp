/*
 * Runs small modal dialogs and returns what the user entered or chose. Each asking function fills
 * a record on its stack, names a template and handler, and calls RunModalDialog; the handler fills
 * the items on message 0 and later handles the buttons. Answers travel back in the record, and the
 * caller's variable is written only after OK. The record is passed as a DialogDescriptor, so a
 * handler must be paired with the record type it casts to.
 */
#include "platform/shell_dialogs.h"

#include <cmath>

#include "foundation/list_messages.h"
#include "foundation/string_lists.h"
#include "platform/dialog_templates.h"
#include "platform/field_checks.h"
#include "platform/modal_dialogs.h"

namespace korvel {

namespace {

constexpr int16_t kOk = 1;
constexpr int16_t kCancel = 2;
constexpr int16_t kDontSave = 3;
constexpr int16_t kPromptLists = 20;
constexpr int16_t kKindWords = 36;
constexpr int16_t kNameQuestions = 56;
constexpr int32_t kKindWordLength = 48;

struct SaveChangesRecord : DialogDescriptor {
  CountedString text;
  // Cancel is the starting value, so a dialog that ends or fails without a button press never
  // reads as Save or Don't Save.
  int16_t answer = kCancel;
};

void SaveChangesHandler(DialogDescriptor& descriptor) {
  auto& record = static_cast<SaveChangesRecord&>(descriptor);
  if (record.message == 0) {
    PutItemText(4, record.text);
  } else if (record.item == kOk || record.item == kCancel || record.item == kDontSave) {
    record.answer = static_cast<int16_t>(record.item);
    record.end = true;
  }
}

struct TextPromptRecord : DialogDescriptor {
  // Borrowed, not copied: the string must live until the dialog has ended. When it is null, the
  // list and promptItem supply the prompt.
  const CountedString* prompt = nullptr;  // item 3, or the list's item
  int16_t list = 0;
  int16_t promptItem = 0;
  int16_t secondPromptItem = 0;
  CountedString text;
  bool accepted = false;
};

void TextPromptHandler(DialogDescriptor& descriptor) {
  auto& record = static_cast<TextPromptRecord&>(descriptor);
  if (record.message == 0) {
    if (record.prompt != nullptr) {
      PutItemText(3, *record.prompt);
    } else {
      PutItemListText(3, record.list, record.promptItem);
    }
    PutItemListText(4, record.list, record.secondPromptItem);
    PutItemText(5, record.text);
    // The selection comes after the text is put in, so that it covers the existing text and typing
    // replaces it.
    FocusItemSelectAll(5);
  } else if (record.item == kOk) {
    ReadItemText(5, &record.text);
    record.accepted = true;
    record.end = true;
  } else if (record.item == kCancel) {
    record.end = true;
  }
}

// Edits a copy in the record, so Cancel needs no undo: the caller's text is overwritten only when
// the handler has set accepted.
bool RunTextPrompt(TextPromptRecord& record, CountedString* text) {
  record.templateId = kTextPromptTemplate;
  record.handler = TextPromptHandler;
  CopyCountedString(&record.text, *text);
  RunModalDialog(record);
  if (record.accepted) CopyCountedString(text, record.text);
  return record.accepted;
}

// Serves both number prompts. With wholeNumber set, number and maximum are used; otherwise value
// is.
struct EntryPromptRecord : DialogDescriptor {
  int16_t promptItem = 0;
  int16_t fieldName = 0;
  bool wholeNumber = false;
  int32_t number = 0;  // 0-based, for an item number
  int32_t maximum = 0;
  double value = 0;
  bool accepted = false;
};

void EntryPromptHandler(DialogDescriptor& descriptor) {
  auto& record = static_cast<EntryPromptRecord&>(descriptor);
  if (record.message == 0) {
    PutItemListText(3, kPromptLists, record.promptItem);
    if (record.wholeNumber) {
      // The stored number 4 is shown as 5. A negative number leaves the field empty, and INT32_MAX
      // is skipped because adding one would overflow.
      if (record.number >= 0 && record.number < INT32_MAX) PutItemLong(4, record.number + 1);
    } else {
      PutItemNumber(4, record.value);
    }
    FocusItemSelectAll(4);
  } else if (record.item == kOk) {
    if (record.wholeNumber) {
      int32_t entry = 0;
      // Returning without setting end keeps the dialog open after a refused entry, and the record
      // still holds its earlier number.
      if (!ReadBoundedCountField(4, record.fieldName, &entry, record.maximum)) return;
      // An entry from 1 to maximum is stored as 0 to maximum - 1, so a typed 7 becomes 6.
      record.number = entry - 1;
    } else {
      double value = 0;
      if (!ReadFiniteNumberField(4, record.fieldName, &value)) return;
      record.value = value;
    }
    record.accepted = true;
    record.end = true;
  } else if (record.item == kCancel) {
    record.end = true;
  }
}

void CreditsHandler(DialogDescriptor& descriptor) {
  if (descriptor.message == 1 && descriptor.item == kOk) descriptor.end = true;
}

}  // namespace

int16_t AskSaveChanges(const CountedString& text) {
  SaveChangesRecord record;
  record.templateId = kSaveChangesTemplate;
  record.handler = SaveChangesHandler;
  CopyCountedString(&record.text, text);
  RunModalDialog(record);
  return record.answer;
}

bool AskForText(int16_t list, int16_t promptItem, int16_t secondPromptItem, CountedString* text) {
  TextPromptRecord record;
  record.list = list;
  record.promptItem = promptItem;
  record.secondPromptItem = secondPromptItem;
  return RunTextPrompt(record, text);
}

bool AskForTextWithPrompt(CountedString* text, const CountedString& prompt) {
  TextPromptRecord record;
  record.prompt = &prompt;
  return RunTextPrompt(record, text);
}

// Builds the question in three steps: fetch the kind's word, limit it to 48 characters, and put it
// into item 2 of the question list. The prompt is a local string, which is enough because the
// dialog has finished when the call returns.
bool AskNameForNewObject(int16_t kindNumber, CountedString* name) {
  CountedString word;
  CountedString kindWord;
  CopyListString(&word, kKindWords, kindNumber);
  CopyCountedSubstring(&kindWord, word, 1, kKindWordLength);
  CountedString prompt;
  ComposeListMessage(kNameQuestions, 2, kindWord, &prompt);
  CapitaliseFirstLetter(&prompt);
  return AskForTextWithPrompt(name, prompt);
}

// The prompt item comes first here and the field name second, while AskForNumber takes them the
// other way round. Both are int16_t, so the compiler won't notice a swap.
bool AskForItemNumber(int16_t promptItem, int16_t fieldName, int32_t* number, int32_t maximum) {
  EntryPromptRecord record;
  record.templateId = kEntryPromptTemplate;
  record.handler = EntryPromptHandler;
  record.promptItem = promptItem;
  record.fieldName = fieldName;
  record.wholeNumber = true;
  record.number = *number;
  record.maximum = maximum;
  RunModalDialog(record);
  if (record.accepted) *number = record.number;
  return record.accepted;
}

bool AskForNumber(int16_t fieldName, int16_t promptItem, double* number) {
  EntryPromptRecord record;
  record.templateId = kEntryPromptTemplate;
  record.handler = EntryPromptHandler;
  record.promptItem = promptItem;
  record.fieldName = fieldName;
  // wholeNumber keeps its default of false, which makes the handler show and read value instead of
  // number.
  record.value = *number;
  RunModalDialog(record);
  if (record.accepted) *number = record.value;
  return record.accepted;
}

void ShowCreditsDialog() {
  DialogDescriptor record;
  record.templateId = kCreditsTemplate;
  record.handler = CreditsHandler;
  RunModalDialog(record);
}

}  // namespace korvel
