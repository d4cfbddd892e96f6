/*
 * Turns a block of text into variables or a scratch pad. ImportTextDialog shows the first row,
 * runs the dialog and passes the chosen button, the text and the delimiter settings to
 * ImportTextAs, which picks the import to run. The column and single variable imports split the
 * text first, beep and stop when it has no lines, and only then ask for a relation and make
 * variables in it. The counter behind default names outlives an import and is set back when the
 * next one with default names starts.
 */
#include "desktop/text_import.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "desktop/desktop_roles.h"
#include "desktop/fixed_format_dialog.h"
#include "desktop/folder_windows.h"
#include "desktop/relation_finding_folders.h"
#include "desktop/set_delimiters_dialog.h"
#include "desktop/text_column_split.h"
#include "desktop/text_window_commands.h"
#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/number_text.h"
#include "foundation/string_lists.h"
#include "foundation/text_encoding.h"
#include "platform/dialog_templates.h"
#include "platform/event_pump.h"
#include "platform/modal_dialogs.h"
#include "platform/shell_dialogs.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/cell_space.h"
#include "store/relation_finding.h"
#include "store/text_vectors.h"

namespace korvel {

namespace {

constexpr int16_t kSetDelimitersButton = 7;
constexpr int16_t kFirstRowItem = 8;
constexpr int16_t kFirstRowCaptionItem = 10;
constexpr int16_t kHelpButton = 13;
constexpr int16_t kImportHelpTopic = 18;
constexpr int16_t kDefaultNamesList = 70;
constexpr int16_t kVarNameItem = 25;  // "Var"
constexpr int16_t kPromptList = 28;
constexpr int16_t kNameVariablePrompt = 20;
// The delimited choices announce this many variables, so that an existing relation gives
// them a folder of their own.
constexpr int32_t kAnnouncedVariables = 10;
constexpr size_t kLongestShownRow = 255;

TextImportState state;

// The settings pointer leads to a local of ImportTextDialog, so what the delimiters dialog writes
// there is what the import then uses.
struct ImportRecord : DialogDescriptor {
  TextImportChoice choice = TextImportChoice::Cancel;
  CountedString firstRow;
  TextColumnSettings* settings = nullptr;
};

// Message 0 fills in the texts; otherwise the item tells which button was hit. Only a choice
// button sets the end flag, so Help and Set Delimiters leave the dialog open.
void ImportItems(DialogDescriptor& descriptor) {
  auto& dialog = static_cast<ImportRecord&>(descriptor);
  if (dialog.message == 0) {
    CountedString caption;
    CountedFromUtf8("The first row of the data is:", &caption);
    PutItemText(kFirstRowCaptionItem, caption);
    PutItemText(kFirstRowItem, dialog.firstRow);
    return;
  }
  switch (dialog.item) {
    case kSetDelimitersButton:
      SetDelimitersDialog(dialog.settings);
      break;
    case kHelpButton:
      OpenHelpIndex(kImportHelpTopic, 0);
      break;
    // The enum's values are the dialog's item numbers, which is why a cast is enough to get the
    // choice.
    case static_cast<int16_t>(TextImportChoice::UseNames):
    case static_cast<int16_t>(TextImportChoice::Cancel):
    case static_cast<int16_t>(TextImportChoice::DefaultNames):
    case static_cast<int16_t>(TextImportChoice::PromptNames):
    case static_cast<int16_t>(TextImportChoice::Scratchpad):
    case static_cast<int16_t>(TextImportChoice::SingleVariable):
    case static_cast<int16_t>(TextImportChoice::FixedFormat):
      dialog.choice = static_cast<TextImportChoice>(dialog.item);
      dialog.end = true;
      break;
    default:
      break;
  }
}

// The suffix must be given in lower case, since only the title's characters are lowered:
// "DATA.CSV" ends with ".csv", but no title would match ".CSV".
bool EndsWith(const CountedString& title, const char* suffix) {
  const auto text = CountedText(title);
  const std::string wanted(suffix);
  if (text.size() < wanted.size()) return false;
  for (size_t i = 0; i < wanted.size(); ++i) {
    const auto code = static_cast<unsigned char>(text[text.size() - wanted.size() + i]);
    if (std::tolower(code) != wanted[i]) return false;
  }
  return true;
}

void FirstLineName(const SplitVectors& split, size_t column, CountedString* name) {
  CountedFromBytes(split.firstLine[column], name);
}

void DefaultName(CountedString* name) {
  CountedString base;
  CopyListString(&base, kDefaultNamesList, kVarNameItem);
  CountedString number;
  // Counted up before use, so a counter at 0 gives the number 1.
  FormatInteger(static_cast<int32_t>(++state.defaultNameCounter), &number);
  CopyCountedString(name, base);
  AppendCountedString(name, number);
}

void ImportColumns(TextImportChoice choice, std::span<const uint8_t> text,
                   const CountedString& title, const TextColumnSettings& settings) {
  const bool namesInFirstRow = choice == TextImportChoice::UseNames;
  SplitVectors split;
  if (!SplitTextIntoVectors(text, settings, namesInFirstRow, &split)) return;
  if (split.lineCount == 0) {
    SoundBeep();
    return;
  }
  RelationCriteria criteria;
  // A row of names is no case: three lines with names give 2 cases, and a single line of names
  // gives 0.
  criteria.caseCount = split.lineCount - (namesInFirstRow ? 1 : 0);
  criteria.variableCount = kAnnouncedVariables;
  NewObjectFolderScope destination;
  CellId previous = kNoCell;
  CellId relationObject = kNoCell;
  if (!UseRelationForNewObjects(title, criteria, &previous, &relationObject)) return;
  BusyScope busy;
  if (choice == TextImportChoice::DefaultNames) state.defaultNameCounter = 0;
  for (size_t column = 0; column < split.columns.size(); ++column) {
    CountedString name;
    if (namesInFirstRow) {
      FirstLineName(split, column, &name);
    } else if (choice == TextImportChoice::DefaultNames) {
      DefaultName(&name);
    } else {
      // The first row is only proposed as the name here; it was not split off, so it also stays in
      // the data as the first case.
      FirstLineName(split, column, &name);
      if (!AskForText(kPromptList, kNameVariablePrompt, 0, &name)) continue;
    }
    CellId variable = kNoCell;
    if (!MakeVariableFromText(relationObject, split.Take(column), name, &variable)) return;
    // An error left pending ends the import even when this variable was made; the variables before
    // it are kept.
    if (ErrorPending()) return;
  }
}

void ImportSingleVariable(std::span<const uint8_t> text, const CountedString& title) {
  // Every line whole: a delimiter no line holds.
  SplitVectors split;
  TextColumnSettings whole;
  // The text's lines end in CR, so none contains one, and "a\tb" stays a single item with its tab.
  // Spaces at the start of a line are kept too.
  whole.delimiter = 13;
  whole.skipSpaces = false;
  if (!SplitTextIntoVectors(text, whole, false, &split)) return;
  if (split.lineCount == 0) {
    SoundBeep();
    return;
  }
  RelationCriteria criteria;
  criteria.caseCount = split.lineCount;
  criteria.variableCount = 1;
  NewObjectFolderScope destination;
  CellId previous = kNoCell;
  CellId relationObject = kNoCell;
  if (!UseRelationForNewObjects(title, criteria, &previous, &relationObject)) return;
  CellId variable = kNoCell;
  if (MakeVariableFromText(relationObject, split.Take(0), title, &variable)) {
    SelectOnlyIcon(variable);
  }
}

// The block belongs to this function until a string cell takes it, so the failures before that
// free it. Afterwards only the cell is released, once the scratch pad object has been made from
// it.
void ImportIntoScratchpad(std::span<const uint8_t> text, const CountedString& title) {
  BlockId characters = kNoBlock;
  if (!NewBlock(static_cast<int32_t>(text.size()), &characters)) return;
  {
    LockedBlock block(characters, LockedBlock::Access::Write);
    if (!block.ok()) {
      FreeBlock(characters);
      return;
    }
    std::copy(text.begin(), text.end(), block.bytes().begin());
  }
  CellId cell = kNoCell;
  if (!NewStringCell(characters, &cell)) {
    FreeBlock(characters);
    return;
  }
  CellId pad = kNoCell;
  NewScratchPadObject(cell, title, &pad);
  ReleaseCell(cell);
}

}  // namespace

const TextImportState& GetTextImportState() { return state; }
void ResetTextImportState() { state = TextImportState{}; }

TextColumnSettings SettingsForTitle(const CountedString& title) {
  // A copy, so a delimiter chosen by the title does not change the remembered one.
  TextColumnSettings settings = GetTextColumnSettings();
  if (EndsWith(title, ".csv")) settings.delimiter = ',';
  if (EndsWith(title, ".tsv") || EndsWith(title, ".tab")) settings.delimiter = 9;
  return settings;
}

void ImportTextAs(TextImportChoice choice, std::span<const uint8_t> text,
                  const CountedString& title, const TextColumnSettings& settings) {
  switch (choice) {
    case TextImportChoice::UseNames:
    case TextImportChoice::DefaultNames:
    case TextImportChoice::PromptNames:
      ImportColumns(choice, text, title, settings);
      break;
    case TextImportChoice::SingleVariable:
      ImportSingleVariable(text, title);
      break;
    case TextImportChoice::Scratchpad:
      ImportIntoScratchpad(text, title);
      break;
    case TextImportChoice::FixedFormat:
      ImportFixedFormat(text, title);
      break;
    case TextImportChoice::Cancel:
      break;
  }
}

void ImportTextDialog(MemHandle text, const CountedString& title) {
  ImportRecord dialog;
  dialog.templateId = kImportVariablesTemplate;
  dialog.handler = ImportItems;
  TextColumnSettings settings = SettingsForTitle(title);
  dialog.settings = &settings;
  {
    // The row shown stops at the first CR or LF, or at the text's end if there is none, and is cut
    // to 255 bytes.
    const std::span<const uint8_t> bytes = MemHandleBytes(text);
    const auto rowEnd = std::find_if(bytes.begin(), bytes.end(),
                                     [](uint8_t code) { return code == 13 || code == 10; });
    const auto shown = std::min(static_cast<size_t>(rowEnd - bytes.begin()), kLongestShownRow);
    CountedFromBytes(bytes.first(shown), &dialog.firstRow);
  }
  // Closing the dialog in another way than by a choice button imports nothing. The bytes are
  // fetched from the handle again after the dialog, and the handle is freed whichever way it
  // ended.
  if (RunModalDialog(dialog) == kDialogEndedByHandler) {
    ImportTextAs(dialog.choice, MemHandleBytes(text), title, settings);
  }
  FreeMemHandle(text);
}

}  // namespace korvel
