/*
 * Runs the Preferences dialog modally on one record. The handler fills the record and the items
 * from the stored preferences at message 0, and treats any other message as a hit on the record's
 * item. Hits on the controls change the record; Done copies it to the preferences, marks them
 * changed and ends the dialog, while Cancel ends it after writing back the notation alone. The
 * notation and rounding items are greyed and the scratch items hidden, so they only inform or stay
 * out of sight. Sample texts are put together from string list pieces.
 */
#include "platform/preferences_dialog.h"

#include <algorithm>

#include "foundation/file_specs.h"
#include "foundation/number_text.h"
#include "foundation/preferences_record.h"
#include "foundation/preferences_store.h"
#include "foundation/string_lists.h"
#include "platform/dialog_templates.h"
#include "platform/field_checks.h"
#include "platform/frame_redraw.h"

namespace korvel {

namespace {

// Preferences.
constexpr int16_t kEnterActsAsReturnFlag = 58;
constexpr int16_t kCloseBoxOnRightFlag = 65;
constexpr int16_t kAutoSetPlotToolFlag = 19;
constexpr int16_t kSmallDefaultSymbolFlag = 54;
constexpr int16_t kDerivedWithRelationFlag = 48;
constexpr int16_t kBlueTitleBarsFlag = 69;
constexpr int16_t kFasterSaveFlag = 50;  // stored inverted: true when not "Faster Save"
constexpr int16_t kSignificantDigitsWord = 1;
constexpr int16_t kRoundDigitsWord = 2;
constexpr int16_t kNotationWord = 3;
constexpr int16_t kZoomWord = 4;
// Flags, words and longs are kept in separate tables, so this 0 and the word numbers above do not
// compete.
constexpr int16_t kCategoryWarningLong = 0;

// Items.
constexpr int16_t kDone = 1;
constexpr int16_t kCancel = 2;
constexpr int16_t kReturn = 3;
constexpr int16_t kTab = 4;
constexpr int16_t kInsertRow = 5;
constexpr int16_t kReplaceRow = 6;
constexpr int16_t kNotationLabel = 7;
constexpr int16_t kNotation = 8;
constexpr int16_t kSignificantDigits = 9;
constexpr int16_t kNotationSample = 10;
constexpr int16_t kRoundLabel = 11;
constexpr int16_t kRoundDigits = 12;
constexpr int16_t kRoundSample = 13;
constexpr int16_t kWarnAt = 14;
constexpr int16_t kCloseBox = 15;
constexpr int16_t kDerived = 16;
constexpr int16_t kZoom = 17;
constexpr int16_t kFasterSave = 18;
constexpr int16_t kScratchPath = 19;
constexpr int16_t kChange = 20;
constexpr int16_t kAutomatic = 21;
constexpr int16_t kAutoTool = 22;
constexpr int16_t kSignificantLabel = 28;
constexpr int16_t kScratchLabel = 29;
constexpr int16_t kScratchFrame = 32;
constexpr int16_t kSmallSymbol = 34;
constexpr int16_t kBlueTitles = 35;
constexpr int16_t kHelp = 37;

constexpr int16_t kCategoryWarningField = 49;
constexpr int16_t kPreferencesHelpTopic = 30;
constexpr int32_t kMostSampleDigits = 18;

constexpr int16_t kNumberPatterns = 81;

// Caps the word before the cast: 40000 becomes 32767, where a bare cast would give -25536.
int16_t WordAsShort(uint16_t word) { return static_cast<int16_t>(std::min<uint16_t>(word, 32767)); }

void Open(PreferencesDialogRecord& r) {
  r.enterActsAsReturn = GetFlagPreference(kEnterActsAsReturnFlag);
  // A damaged preferences file may hold another value; the dialog offers the two it knows.
  r.returnKeyAction = GetPreferenceOptions().returnKeyAction == 1 ? 1 : 0;
  r.roundDigits = WordAsShort(GetWordPreference(kRoundDigitsWord));
  r.notationAtOpening = WordAsShort(GetWordPreference(kNotationWord));
  r.significantDigits = WordAsShort(GetWordPreference(kSignificantDigitsWord));
  r.categoryWarning = GetLongPreference(kCategoryWarningLong);
  r.closeBoxOnRight = GetFlagPreference(kCloseBoxOnRightFlag);
  r.autoSetPlotTool = GetFlagPreference(kAutoSetPlotToolFlag);
  r.smallDefaultSymbol = GetFlagPreference(kSmallDefaultSymbolFlag);
  r.derivedWithRelation = GetFlagPreference(kDerivedWithRelationFlag);
  r.blueTitleBars = GetFlagPreference(kBlueTitleBarsFlag);
  r.fasterSave = !GetFlagPreference(kFasterSaveFlag);

  SetCheckPair(kReturn, kTab, r.enterActsAsReturn);
  // Relies on the two radio items being consecutive and in the order of the stored value: 5 + 0 is
  // kInsertRow, 5 + 1 is kReplaceRow.
  SetCheckBox(static_cast<int16_t>(kInsertRow + r.returnKeyAction), true);
  PutItemLong(kRoundDigits, r.roundDigits);
  PutItemLong(kSignificantDigits, r.significantDigits);
  PutItemLong(kWarnAt, r.categoryWarning);
  SetCheckBox(kCloseBox, r.closeBoxOnRight);
  SetCheckBox(kDerived, r.derivedWithRelation);
  SetCheckBox(kBlueTitles, r.blueTitleBars);
  SetCheckBox(kFasterSave, r.fasterSave);
  SetCheckBox(kAutoTool, r.autoSetPlotTool);
  SetCheckBox(kSmallSymbol, r.smallDefaultSymbol);
  ShowPrefsRoundSample(kRoundSample, r.roundDigits);
  ShowPrefsNotationSample(GetWordPreference(kNotationWord), kNotationSample, r.significantDigits);
  // The notation is stored from 1 and the combo box counts from 0, so a stored 3 selects entry 2.
  // The zoom below is stored as the combo index itself and needs no shift.
  FillComboBox(kNotation, 3, NotationName, &r.notationIndex,
               static_cast<int16_t>(r.notationAtOpening - 1));
  FillComboBox(kZoom, 4, ZoomName, &r.zoomIndex, WordAsShort(GetWordPreference(kZoomWord)));
  for (int16_t item : {kScratchLabel, kScratchPath, kScratchFrame, kChange, kAutomatic}) {
    ConcealItem(item);
  }
  for (int16_t item : {kNotationLabel, kNotation, kSignificantDigits, kNotationSample,
                       kSignificantLabel}) {
    DisableItem(item);
  }
  GreyNumberFormatItems();
}

// Stores the flag; true when that changed it.
bool StoreFlag(int16_t flag, bool value) {
  // The old value must be read before the store, or the two would always compare equal.
  bool changed = GetFlagPreference(flag) != value;
  SetFlagPreference(flag, value);
  return changed;
}

// Stores the whole record whether or not anything was touched, and marks the preferences changed
// either way. The notation is left out: its combo box is disabled and Hit has no case for it.
void Done(PreferencesDialogRecord& r) {
  MutablePreferenceOptions().returnKeyAction = r.returnKeyAction;
  SetLongPreference(kCategoryWarningLong, r.categoryWarning);
  SetWordPreference(kSignificantDigitsWord, static_cast<uint16_t>(r.significantDigits));
  SetWordPreference(kRoundDigitsWord, static_cast<uint16_t>(r.roundDigits));
  SetFlagPreference(kEnterActsAsReturnFlag, r.enterActsAsReturn);
  // StoreFlag does the storing, so the call must stay even if the redraw goes. Frames are marked
  // only when the close box side or, below, the title bar colour really changed.
  if (StoreFlag(kCloseBoxOnRightFlag, r.closeBoxOnRight)) MarkAllFramesForRedraw();
  SetFlagPreference(kAutoSetPlotToolFlag, r.autoSetPlotTool);
  SetFlagPreference(kSmallDefaultSymbolFlag, r.smallDefaultSymbol);
  SetFlagPreference(kDerivedWithRelationFlag, r.derivedWithRelation);
  if (StoreFlag(kBlueTitleBarsFlag, r.blueTitleBars)) MarkAllFramesForRedraw();
  SetFlagPreference(kFasterSaveFlag, !r.fasterSave);
  SetWordPreference(kZoomWord, static_cast<uint16_t>(r.zoomIndex));
  MarkPreferencesChanged();
  r.end = true;
}

void Hit(PreferencesDialogRecord& r) {
  r.result = 1;
  switch (r.item) {
    case kDone: Done(r); break;
    case kCancel:
      // Writes back the value read at opening. Nothing else needs undoing, because the other edits
      // live in the record until Done.
      SetWordPreference(kNotationWord, static_cast<uint16_t>(r.notationAtOpening));
      r.end = true;
      break;
    case kReturn:
    case kTab:
      r.enterActsAsReturn = r.item == kReturn;
      SetCheckPair(kReturn, kTab, r.enterActsAsReturn);
      break;
    case kInsertRow:
    case kReplaceRow:
      SelectRadioInGroup(kInsertRow, static_cast<int16_t>(r.item), &r.returnKeyAction);
      break;
    case kWarnAt: {
      // The field is read into a local copy, and the record takes it only when it is accepted.
      // After a refused entry the record still has the last good level, and that is what Done
      // stores.
      int32_t level = r.categoryWarning;
      if (ReadPositiveCountField(kWarnAt, kCategoryWarningField, &level)) {
        r.categoryWarning = level;
      }
      break;
    }
    case kCloseBox: ToggleCheckBox(kCloseBox, &r.closeBoxOnRight); break;
    case kDerived: ToggleCheckBox(kDerived, &r.derivedWithRelation); break;
    case kBlueTitles: ToggleCheckBox(kBlueTitles, &r.blueTitleBars); break;
    case kFasterSave: ToggleCheckBox(kFasterSave, &r.fasterSave); break;
    case kAutoTool: ToggleCheckBox(kAutoTool, &r.autoSetPlotTool); break;
    case kSmallSymbol: ToggleCheckBox(kSmallSymbol, &r.smallDefaultSymbol); break;
    case kZoom: GetComboSelection(kZoom, &r.zoomIndex); break;
    case kHelp: OpenHelpIndex(kPreferencesHelpTopic, 0); break;
    default: break;
  }
}

}  // namespace

void PreferencesCommand() {
  PreferencesDialogRecord record;
  record.templateId = kPreferencesTemplate;
  record.handler = PreferencesDialogHandler;
  RunModalDialog(record);
}

// The cast holds only for a descriptor that really is a PreferencesDialogRecord, as
// PreferencesCommand sets up; do not install this handler on another record type.
void PreferencesDialogHandler(DialogDescriptor& descriptor) {
  auto& record = static_cast<PreferencesDialogRecord&>(descriptor);
  if (record.message == 0) {
    Open(record);
  } else {
    Hit(record);
  }
}

// The loop starts at 1 and so adds one zero fewer than the digits: 3 digits give "0.", two zeros
// and "1". With 1 digit or fewer it adds none and the text is "0.1"; 25 digits are cut to 18.
void PrefsRoundSampleText(int32_t digits, CountedString* text) {
  CopyListString(text, kNumberPatterns, 11);
  for (int32_t i = 1; i < std::min(kMostSampleDigits, digits); ++i) {
    AppendListString(text, kNumberPatterns, 12);
  }
  AppendListString(text, kNumberPatterns, 13);
}

// The fixed form raises n by 1 because its opening piece "0." holds no "#", while "#." already
// counts as one. With 3 digits, fixed has n = 4 and adds three for "0.###"; the others have n = 3
// and add two for "#.##".
void PrefsNotationSampleText(int32_t notation, int32_t digits, CountedString* text) {
  int32_t n = std::min(kMostSampleDigits, digits) + (notation == 1 ? 1 : 0);
  CopyListString(text, kNumberPatterns, notation == 1 ? 11 : 14);
  for (int32_t i = 1; i < n; ++i) AppendListString(text, kNumberPatterns, 15);
}

void ShowPrefsRoundSample(int16_t item, int32_t digits) {
  CountedString text;
  PrefsRoundSampleText(digits, &text);
  PutItemText(item, text);
}

void ShowPrefsNotationSample(int32_t notation, int16_t item, int32_t digits) {
  CountedString text;
  PrefsNotationSampleText(notation, digits, &text);
  PutItemText(item, text);
}

void GreyNumberFormatItems() {
  DisableItem(kRoundDigits);
  DisableItem(kRoundSample);
  DisableItem(kRoundLabel);
}

// The combo index counts from 0 and list items from 1, so index 2 reads item 3 of the list.
// ZoomName shifts the same way.
void NotationName(int16_t index, CountedString* text) {
  CopyListString(text, 14, static_cast<int16_t>(index + 1));
}

void ZoomName(int16_t index, CountedString* text) {
  CopyListString(text, 39, static_cast<int16_t>(index + 1));
}

}  // namespace korvel
