/*
 * Runs the About box as one modal dialog. AboutCommand puts a record on the stack and hands it to
 * RunModalDialog, and AboutBoxHandler fills the text items on message 0 and later turns a button
 * item into flags in that record. AboutCommand reads the flags after the dialog returns.
 */
#include "platform/about_box.h"

#include <string>

#include "foundation/scratch_file.h"
#include "foundation/string_lists.h"
#include "platform/dialog_templates.h"
#include "platform/shell_dialogs.h"
#include "platform/special_commands.h"
#include "platform/version_text.h"
#include "store/document.h"

namespace korvel {

namespace {

constexpr int16_t kOk = 1;
constexpr int16_t kHelp = 2;
constexpr int16_t kCredits = 3;
constexpr int16_t kVersionLine = 4;
constexpr int16_t kFreeSpaceLine = 6;
constexpr int16_t kDatafileLine = 7;
constexpr int16_t kWords = 70;
constexpr SpecialCommand kHelpIndexCommand = 19;

void AppendDecimal(CountedString* text, uint64_t number) {
  std::string digits = std::to_string(number);
  CountedString counted;
  CountedFromBytes({reinterpret_cast<const uint8_t*>(digits.data()), digits.size()}, &counted);
  AppendCountedString(text, counted);
}

void Open() {
  CountedString folder;
  uint64_t freeBytes = 0;
  CountedString text;
  if (ScratchDriveFreeSpace(&folder, &freeBytes)) {
    FreeSpaceLine(freeBytes, folder, &text);
    PutItemText(kFreeSpaceLine, text);
  }
  // The size is asked for only with a document open; otherwise 0 is passed and DatafileLine
  // ignores it.
  const bool open = GetDocumentState().documentOpen;
  CountedString itemText;
  // Item 7 starts with the words that follow the number, so they are read before the item is
  // overwritten. Filling it twice would put a second number in front of the first.
  ReadItemText(kDatafileLine, &itemText);
  DatafileLine(open, open ? EstimatedDatafileSize() : 0, itemText, &text);
  PutItemText(kDatafileLine, text);
  VersionTextWithPlatform(&text);
  PutItemText(kVersionLine, text);
}

}  // namespace

void FreeSpaceLine(uint64_t freeBytes, const CountedString& folder, CountedString* text) {
  ClearCountedString(text);
  // The division drops the remainder: 1023 bytes give 0 and 10240 give 10.
  AppendDecimal(text, freeBytes / 1024);
  AppendListString(text, kWords, 36);
  AppendCountedString(text, folder);
}

void DatafileLine(bool documentOpen, uint32_t estimatedBytes, const CountedString& itemText,
                  CountedString* text) {
  if (!documentOpen) {
    CopyListString(text, kWords, 37);
    return;
  }
  ClearCountedString(text);
  AppendDecimal(text, estimatedBytes / 1024);
  AppendCountedString(text, itemText);
}

void AboutBoxHandler(DialogDescriptor& descriptor) {
  // The cast is unchecked, so this handler may only be set on an AboutBoxRecord.
  auto& record = static_cast<AboutBoxRecord&>(descriptor);
  if (record.message == 0) {
    Open();
    return;
  }
  if (record.item == kOk) {
    record.end = true;
  } else if (record.item == kHelp) {
    record.helpAsked = true;
    record.end = true;
  } else if (record.item == kCredits) {
    record.creditsAsked = true;
    record.end = true;
  }
}

void AboutCommand() {
  AboutBoxRecord record;
  record.templateId = kAboutTemplate;
  record.handler = AboutBoxHandler;
  RunModalDialog(record);
  if (record.helpAsked) PostSpecialCommand(kHelpIndexCommand);
  if (record.creditsAsked) ShowCreditsDialog();
}

}  // namespace korvel
