/*
 * Turns a typed name, or the users or arguments of the selected icons, into a new selection and
 * hands it to LocateSelectedIcons. For a name, a modal dialog fills a LocateIconRecord, the chosen
 * mode is kept as a preference, and the upper-cased name of each document object is tested with
 * NameMatches.
 */
#include "desktop/locate_commands.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "desktop/desktop_roles.h"
#include "desktop/document_objects.h"
#include "desktop/icon_selection.h"
#include "foundation/error_state.h"
#include "foundation/preferences_store.h"
#include "foundation/string_lists.h"
#include "platform/dialog_templates.h"
#include "platform/modal_dialogs.h"
#include "platform/shell_state.h"
#include "store/document.h"
#include "store/object_names.h"
#include "store/relation_finding.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr int16_t kMatchModeWord = 0;
constexpr int16_t kModeCount = 4;
constexpr int16_t kPromptList = 29;
constexpr int16_t kPromptItem = 22;  // "Enter the name of the icons to be Located"
constexpr int16_t kModeNamesList = 90;
constexpr int16_t kFirstModeName = 210;  // "contains", "starts with", "ends with", "is"
constexpr uint16_t kNoIconsFoundMessage = 2;

constexpr int16_t kOk = 1;
constexpr int16_t kCancel = 2;
constexpr int16_t kPromptText = 3;
constexpr int16_t kPatternField = 4;
constexpr int16_t kModeList = 5;

// Extends the dialog's descriptor so the handler, which is given only the base, can cast back and
// leave its results here. Both buttons end the dialog, so accepted tells OK from Cancel.
struct LocateIconRecord : DialogDescriptor {
  CountedString pattern;
  int16_t mode = 0;
  bool accepted = false;
};

// Mode names are consecutive list entries: index 2 reads entry 212. The index is also cast to
// NameMatchMode, so the list and the enum must keep the same order.
void ModeName(int16_t index, CountedString* text) {
  CopyListString(text, kModeNamesList, static_cast<int16_t>(kFirstModeName + index));
}

void LocateIconHandler(DialogDescriptor& descriptor) {
  auto& record = static_cast<LocateIconRecord&>(descriptor);
  // Message 0 sets the dialog up with the values the caller put in the record; item presses are
  // looked at only for other messages.
  if (record.message == 0) {
    PutItemListText(kPromptText, kPromptList, kPromptItem);
    FillComboBox(kModeList, kModeCount, ModeName, &record.mode, record.mode);
    PutItemText(kPatternField, record.pattern);
    FocusItemSelectAll(kPatternField);
  } else if (record.item == kOk) {
    ReadItemText(kPatternField, &record.pattern);
    GetComboSelection(kModeList, &record.mode);
    // A selection of 4 or more falls back to the first mode, so the later cast and the preference
    // get a usable value.
    if (record.mode >= kModeCount) record.mode = 0;
    record.accepted = true;
    record.end = true;
  } else if (record.item == kCancel) {
    record.end = true;
  }
}

}  // namespace

// Stored words 0 to 3 are modes; a larger one reads as Contains.
NameMatchMode StoredNameMatchMode() {
  const uint16_t stored = GetWordPreference(kMatchModeWord);
  return stored < kModeCount ? static_cast<NameMatchMode>(stored) : NameMatchMode::Contains;
}

// Compares bytes exactly, so the caller must upper-case both texts for case not to matter. An
// empty pattern matches every name that is not empty, except under Is, where only an empty name
// matches.
bool NameMatches(const CountedString& upperName, const CountedString& upperPattern,
                 NameMatchMode mode) {
  const std::span<const uint8_t> name = CountedText(upperName);
  const std::span<const uint8_t> pattern = CountedText(upperPattern);
  // The prefix and suffix cases rely on this: a longer pattern would make them read outside the
  // name.
  if (name.size() < pattern.size()) return false;
  switch (mode) {
    case NameMatchMode::Contains:
      return std::search(name.begin(), name.end(), pattern.begin(), pattern.end()) != name.end();
    case NameMatchMode::StartsWith:
      return std::equal(pattern.begin(), pattern.end(), name.begin());
    case NameMatchMode::EndsWith:
      // Compares from where the suffix would begin: in REPORT with pattern PORT, at 6 - 4 = 2.
      return std::equal(pattern.begin(), pattern.end(),
                        name.end() - static_cast<std::ptrdiff_t>(pattern.size()));
    case NameMatchMode::Is:
      return name.size() == pattern.size() &&
             std::equal(pattern.begin(), pattern.end(), name.begin());
  }
  return false;
}

void LocateIconNamed() {
  if (!GetDocumentState().documentOpen) {
    PostError(kNoFileOpenError);
    return;
  }
  // With the modifier held the old selection stays, and the matches are added to it.
  if (!GetEventModifiers().xModifier) DeselectAllIcons();
  LocateIconRecord record;
  record.templateId = kLocateIconTemplate;
  record.handler = LocateIconHandler;
  record.mode = static_cast<int16_t>(StoredNameMatchMode());
  RunModalDialog(record);
  if (!record.accepted) return;
  // Kept as soon as the dialog is accepted, even if no icon turns out to match.
  SetWordPreference(kMatchModeWord, static_cast<uint16_t>(record.mode));
  const auto mode = static_cast<NameMatchMode>(record.mode);
  CountedString pattern;
  CopyCountedString(&pattern, record.pattern);
  UpperCaseCountedString(&pattern);
  CellId desktop = kNoCell;
  GetRoleObject(kRootFolderRole, &desktop);
  bool found = false;
  ForEachDocumentObject([&](CellId object) {
    // The root folder's own object is left out of the search.
    if (object == desktop) return;
    CountedString name;
    ObjectNameText(object, &name);
    UpperCaseCountedString(&name);
    if (!NameMatches(name, pattern, mode)) return;
    SelectIconAsY(object);
    found = true;
  });
  if (!found) {
    // Without a match the user gets a message and nothing is located, even if icons kept by the
    // modifier are still selected.
    RaiseListedError(kNoIconsFoundMessage);
    return;
  }
  LocateSelectedIcons();
}

// Works from the current selection: the walk runs for each icon that was selected, after the
// deselection, so what it selects is not cleared again.
void LocateUsersCommand() {
  ApplyToEachSelectedAfterDeselect(WalkUsersOf);
  LocateSelectedIcons();
}

void LocateArgumentsCommand() {
  ApplyToEachSelectedAfterDeselect(WalkArgumentsOf);
  LocateSelectedIcons();
}

// Applies one located object according to the mode. MakeSelector assigns the role and then selects
// the icon as SelectAsX does.
void SelectLocatedIcon(CellId object, LocateMode mode) {
  switch (mode) {
    case LocateMode::SelectAsY: SelectIconAsY(object); break;
    case LocateMode::SelectAsX: SelectIconAsX(object); break;
    case LocateMode::MakeSelector:
      AssignSelectorRole(object);
      SelectIconAsX(object);
      break;
  }
}

}  // namespace korvel
