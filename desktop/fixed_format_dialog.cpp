/*
 * Lets the user cut a text into fixed-length fields one at a time, then turns each field into a
 * text variable. FixedFormatItems keeps the state in a FixedFormatRecord: the length and name
 * being edited, the fields accepted so far and the offset where the next one starts. Next moves
 * the edited field onto the list, Back takes the last one off again for editing, and Done confirms
 * the list. ImportFixedFormat then passes the fields to MakeFixedFormatVariables, which repeats
 * them as one record through the whole text.
 */
#include "desktop/fixed_format_dialog.h"

#include <algorithm>
#include <cstddef>

#include "desktop/folder_windows.h"
#include "desktop/relation_finding_folders.h"
#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "foundation/number_text.h"
#include "foundation/string_lists.h"
#include "platform/dialog_templates.h"
#include "platform/event_pump.h"
#include "platform/field_checks.h"
#include "platform/modal_dialogs.h"
#include "store/relation_finding.h"
#include "store/text_vectors.h"

namespace korvel {

namespace {

constexpr int16_t kNextButton = 1;
constexpr int16_t kCancelButton = 2;
constexpr int16_t kBackButton = 3;
constexpr int16_t kDoneButton = 4;
constexpr int16_t kRemainingItem = 5;
constexpr int16_t kLengthItem = 6;
constexpr int16_t kNameItem = 7;
constexpr int16_t kUseDataBox = 8;
constexpr int16_t kFieldLengthName = 59;  // "the field length"
constexpr int16_t kDefaultNamesList = 70;
constexpr int16_t kVarNameItem = 25;  // "Var"
constexpr int32_t kLongestMarkedLength = 253;
constexpr int32_t kShownLimit = 255;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kNewLine = 10;

// The offset is the sum of the lengths in fields; AddField and the Back button change both
// together. The text is only borrowed and must outlive the dialog. A length of 0 means that none
// has been entered.
struct FixedFormatRecord : DialogDescriptor {
  std::span<const uint8_t> text;
  int32_t length = 0;
  bool useData = false;
  CountedString name;
  std::vector<FixedField> fields;
  int32_t offset = 0;
  bool confirmed = false;
  int32_t Remaining() const { return static_cast<int32_t>(text.size()) - offset; }
};

// Line ends become spaces, one for one, so the shown text keeps the byte positions the user counts
// by.
void AppendShown(std::span<const uint8_t> bytes, CountedString* out) {
  for (uint8_t code : bytes) {
    AppendCharToCountedString(out, code == kReturn || code == kNewLine ? ' ' : code);
  }
}

void ShowRemaining(FixedFormatRecord& dialog) {
  const int32_t r = dialog.Remaining();
  CountedString shown;
  if (r > 0) {
    const auto rest = dialog.text.subspan(static_cast<size_t>(dialog.offset));
    const int32_t l = dialog.length;
    // A bar marks where the field would end. With a length of 10 and 300 bytes left, 10 bytes, the
    // bar and 243 more are shown, 254 characters in all. Other lengths show up to 255 bytes
    // without a bar.
    if (l >= 1 && l <= kLongestMarkedLength) {
      const int32_t field = std::min(l, r);
      AppendShown(rest.first(static_cast<size_t>(field)), &shown);
      AppendCharToCountedString(&shown, '|');
      const int32_t after = std::min(kLongestMarkedLength - l, r - field);
      AppendShown(rest.subspan(static_cast<size_t>(field), static_cast<size_t>(after)), &shown);
    } else {
      AppendShown(rest.first(static_cast<size_t>(std::min(r, kShownLimit))), &shown);
    }
  }
  PutItemText(kRemainingItem, shown);
}

void ShowName(FixedFormatRecord& dialog) {
  const int32_t r = dialog.Remaining();
  // With the box checked, the name is the field's own bytes in the first record, as when that
  // record holds headings. Otherwise only an empty name is filled in, so a typed one stays. The
  // default ends in the number of fields already accepted, so the first field gets 0.
  if (dialog.useData && dialog.length > 0) {
    if (r < 1) return;
    ClearCountedString(&dialog.name);
    const int32_t count = std::min({dialog.length, r, kShownLimit});
    AppendShown(dialog.text.subspan(static_cast<size_t>(dialog.offset), static_cast<size_t>(count)),
                &dialog.name);
  } else if (CountedLength(dialog.name) == 0) {
    CopyListString(&dialog.name, kDefaultNamesList, kVarNameItem);
    CountedString number;
    FormatInteger(static_cast<int32_t>(dialog.fields.size()), &number);
    AppendCountedString(&dialog.name, number);
  }
  PutItemText(kNameItem, dialog.name);
}

// Item 6 as the field length: empty is 0; anything else must be a positive integer.
bool ReadLength(FixedFormatRecord& dialog) {
  CountedString text;
  ReadItemText(kLengthItem, &text);
  if (CountedLength(text) == 0) {
    dialog.length = 0;
    return true;
  }
  int32_t length = 0;
  // On a bad entry the former length stays in the record, and the handler redraws with it.
  if (!ReadPositiveIntegerField(kLengthItem, kFieldLengthName, &length)) return false;
  dialog.length = length;
  return true;
}

void AddField(FixedFormatRecord& dialog) {
  // A length beyond the end is cut: 10 typed with 4 bytes left makes a field of 4, so the offset
  // never passes the end of the text. With nothing left no field is added, but the entry is still
  // cleared for the next.
  const int32_t length = std::min(dialog.length, dialog.Remaining());
  if (length > 0) {
    dialog.fields.push_back({length, dialog.name});
    dialog.offset += length;
  }
  dialog.length = 0;
  ClearCountedString(&dialog.name);
  ClearItemText(kLengthItem);
  ShowRemaining(dialog);
  ShowName(dialog);
}

void FixedFormatItems(DialogDescriptor& descriptor) {
  auto& dialog = static_cast<FixedFormatRecord&>(descriptor);
  if (dialog.message == 0) {
    dialog.length = 0;
    ClearItemText(kLengthItem);
    ShowRemaining(dialog);
    ClearCountedString(&dialog.name);
    ShowName(dialog);
    FocusItemSelectAll(kLengthItem);
    return;
  }
  switch (dialog.item) {
    case kLengthItem:
      ReadLength(dialog);
      ShowRemaining(dialog);
      ShowName(dialog);
      break;
    case kNameItem:
      // Typing a name turns the box off; otherwise the next change of length would replace the
      // name with data.
      dialog.useData = false;
      SetCheckBox(kUseDataBox, false);
      ReadItemText(kNameItem, &dialog.name);
      break;
    case kUseDataBox:
      ToggleCheckBox(kUseDataBox, &dialog.useData);
      ShowName(dialog);
      break;
    case kNextButton: {
      int32_t length = 0;
      if (!ReadPositiveIntegerField(kLengthItem, kFieldLengthName, &length)) break;
      dialog.length = length;
      AddField(dialog);
      break;
    }
    case kBackButton:
      // Back undoes AddField and brings the field back for editing with the length it was cut to.
      // The box is turned off first so that ShowName does not overwrite the restored name at once.
      dialog.useData = false;
      SetCheckBox(kUseDataBox, false);
      if (!dialog.fields.empty()) {
        const FixedField last = dialog.fields.back();
        dialog.fields.pop_back();
        dialog.offset -= last.length;
        dialog.length = last.length;
        dialog.name = last.name;
        PutItemLong(kLengthItem, last.length);
        PutItemText(kNameItem, last.name);
        ShowRemaining(dialog);
      }
      break;
    case kDoneButton: {
      CountedString text;
      ReadItemText(kLengthItem, &text);
      // An empty length finishes with the fields accepted so far. A filled one is added as the
      // last field, and a bad one keeps the dialog open.
      if (CountedLength(text) != 0) {
        int32_t length = 0;
        if (!ReadPositiveIntegerField(kLengthItem, kFieldLengthName, &length)) break;
        dialog.length = length;
        AddField(dialog);
      }
      dialog.confirmed = true;
      dialog.end = true;
      break;
    }
    case kCancelButton:
      dialog.end = true;
      break;
    default:
      break;
  }
}

bool HoldsData(std::span<const uint8_t> bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](uint8_t code) {
    return code != ' ' && code != kReturn && code != kNewLine;
  });
}

}  // namespace

int32_t FixedFormatCaseCount(std::span<const uint8_t> text, int32_t recordLength) {
  // This also keeps the division below from dividing by zero. For 25 bytes and a record length of
  // 10 there are 2 whole records, and the last 5 bytes make a third case unless they are blank.
  if (recordLength <= 0) return 0;
  const size_t length = static_cast<size_t>(recordLength);
  const size_t whole = text.size() / length;
  // A last record without its line end is a case when it holds anything.
  const bool partial = HoldsData(text.subspan(whole * length));
  return static_cast<int32_t>(whole + (partial ? 1 : 0));
}

void MakeFixedFormatVariables(std::span<const uint8_t> text, const CountedString& title,
                              const std::vector<FixedField>& fields) {
  // The sum is 64 bits wide so that many long fields cannot overflow it before the check against
  // the text size.
  int64_t recordLength = 0;
  for (const FixedField& field : fields) recordLength += field.length;
  // Each field was cut to the text, so the record fits in it.
  if (recordLength <= 0 || recordLength > static_cast<int64_t>(text.size())) return;
  const int32_t cases = FixedFormatCaseCount(text, static_cast<int32_t>(recordLength));
  RelationCriteria criteria;
  criteria.caseCount = cases;
  criteria.variableCount = static_cast<int32_t>(fields.size());
  // Declared before the relation is chosen, so that the former new-object folder is put back on
  // every way out.
  NewObjectFolderScope destination;
  CellId previous = kNoCell;
  CellId relationObject = kNoCell;
  if (!UseRelationForNewObjects(title, criteria, &previous, &relationObject)) return;
  BusyScope busy;
  size_t start = 0;
  for (const FixedField& field : fields) {
    std::vector<uint8_t> characters;
    std::vector<int32_t> ends;
    characters.reserve(static_cast<size_t>(cases) * static_cast<size_t>(field.length));
    ends.reserve(static_cast<size_t>(cases));
    for (int32_t j = 0; j < cases; ++j) {
      // Case j of a field begins at j times the record length plus the field's start. With fields
      // of 3 and 2, case 1 of the second field is bytes 8 and 9. Both bounds are held to the text
      // size, so a partial last record gives a short or empty text, and ends still gets one entry
      // per case.
      const size_t from = std::min(text.size(), static_cast<size_t>(j) *
                                                    static_cast<size_t>(recordLength) + start);
      const size_t to = std::min(text.size(), from + static_cast<size_t>(field.length));
      characters.insert(characters.end(), text.begin() + static_cast<ptrdiff_t>(from),
                        text.begin() + static_cast<ptrdiff_t>(to));
      ends.push_back(static_cast<int32_t>(characters.size()));
    }
    start += static_cast<size_t>(field.length);
    TextVector vector;
    CellId variable = kNoCell;
    if (!NewTextVectorFromParts(characters, ends, &vector) ||
        !MakeVariableFromText(relationObject, vector, field.name, &variable) || ErrorPending()) {
      break;
    }
  }
}

void ImportFixedFormat(std::span<const uint8_t> text, const CountedString& title) {
  FixedFormatRecord dialog;
  dialog.templateId = kFixedFormatTemplate;
  dialog.handler = FixedFormatItems;
  dialog.text = text;
  // Cancel sets end just as Done does, so only confirmed tells them apart.
  if (RunModalDialog(dialog) != kDialogEndedByHandler || !dialog.confirmed) return;
  MakeFixedFormatVariables(text, title, dialog.fields);
}

}  // namespace korvel
