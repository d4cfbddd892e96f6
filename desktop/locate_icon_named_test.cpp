// Special > Locate > Icon Named: the dialog, the four ways of matching a name, the mode
// kept in the preferences, and the error when nothing matched.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/locate_commands.h"
#include "desktop/locate_requests.h"
#include "foundation/error_state.h"
#include "foundation/preferences_store.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/error_alerts.h"
#include "platform/shell_state.h"
#include "store/document.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/dialog_log.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using fixtures::Counted;

// Item numbers inside the Locate Icon dialog. The scripts use them to act on an item and the
// snapshots to read it back.
constexpr int16_t kPrompt = 3;
constexpr int16_t kPattern = 4;
constexpr int16_t kMode = 5;
constexpr int16_t kCancel = 2;
constexpr ErrorCode kListedError = 751;
constexpr ErrorCode kNoFileOpenError = 707;

// Each test starts with a new document whose desktop holds one folder, "Measures". The folder is
// searched like any other object, so a pattern that matched its name would add it to the expected
// selections.
class LocateIconNamedCommand : public NewDocumentTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the folder is filed on desktop_.
    NewDocumentTest::SetUp();
    folder_ = Icon("Measures", desktop_, kFolderKind);
  }
  static os::HeadlessDialogs& dialogs() { return os::Headless().Dialogs(); }
  static CellId Icon(std::string_view name, CellId holder, uint16_t kind = 25) {
    // The object is made first and then moved into its holder. Passing an inner folder as the
    // holder builds deeper trees.
    const CellId icon = NamedObjectForTest(name, kind);
    MoveObjectToFolder(icon, holder);
    return icon;
  }
  // The dialog answered with the pattern and, unless -1, the mode's entry chosen.
  static void Answer(const std::string& pattern, int32_t mode = -1) {
    std::vector<os::DialogAction> actions{os::DialogAction::Type(kPattern, pattern)};
    // With -1 no entry is chosen, so the dialog keeps the mode it opened with and the search
    // depends on word preference 0.
    if (mode >= 0) actions.push_back(os::DialogAction::Choose(kMode, mode));
    actions.push_back(os::DialogAction::Enter());
    dialogs().Script(kLocateIconTemplate, actions);
  }
  // The names come in the order of SelectedIcons, so comparing with a list checks the order as
  // well as the members.
  static std::vector<std::string> SelectedNames() {
    std::vector<std::string> names;
    for (const CellId icon : SelectedIcons()) names.push_back(NameOfObjectForTest(icon));
    return names;
  }

  CellId folder_ = kNoCell;
};

// Matching is by the upper-cased name, which must be at least as long as the pattern.
TEST(NameMatching, TheFourModes) {
  struct Case {
    const char* name;
    const char* pattern;
    NameMatchMode mode;
    bool matches;
  };
  constexpr NameMatchMode kContains = NameMatchMode::Contains;
  constexpr NameMatchMode kStarts = NameMatchMode::StartsWith;
  constexpr NameMatchMode kEnds = NameMatchMode::EndsWith;
  constexpr NameMatchMode kIs = NameMatchMode::Is;
  // The pairs sit on the boundaries: an empty pattern, a pattern equal to the name, and patterns
  // longer than the name. "HT" against "HEIGHT" by its end would start the comparison at 2 - 6 =
  // -4, so the length has to be checked first.
  const Case cases[] = {
      {"HEIGHT", "EIGH", kContains, true},  {"HEIGHT", "HEIGHT", kContains, true},
      {"HEIGHT", "", kContains, true},      {"HEIGHT", "HEIGHTS", kContains, false},
      {"HEIGHT", "WEIGH", kContains, false}, {"HEIGHT", "HEI", kStarts, true},
      {"HEIGHT", "EIG", kStarts, false},    {"HEIGHT", "GHT", kEnds, true},
      {"HEIGHT", "HEIG", kEnds, false},     {"HT", "HEIGHT", kEnds, false},
      {"DATA", "DATA", kIs, true},          {"DATA2", "DATA", kIs, false},
      {"DAT", "DATA", kIs, false},          {"", "", kIs, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameMatches(Counted(c.name), Counted(c.pattern), c.mode), c.matches)
        << c.name << " / " << c.pattern << " / " << static_cast<int>(c.mode);
  }
}

TEST_F(LocateIconNamedCommand, TheDialogOpensWithThePromptTheModesAndTheKeptMode) {
  // Mode 2 is not the default entry, so a dialog that ignored the preference and opened at 0 would
  // fail the selection check below.
  SetWordPreference(0, 2);
  dialogs().Script(kLocateIconTemplate, {os::DialogAction::Click(kCancel)});
  LocateIconNamed();
  const os::DialogRunRecord* run = dialogs().LastRun(kLocateIconTemplate);
  ASSERT_NE(run, nullptr);
  // The first snapshot shows the dialog as it opened, before the scripted click.
  const os::DialogSnapshot& opened = run->snapshots.front();
  EXPECT_EQ(opened.Item(kPrompt).text, "Enter the name of the icons to be Located");
  EXPECT_EQ(opened.Item(kMode).entries,
            (std::vector<std::string>{"contains", "starts with", "ends with", "is"}));
  EXPECT_EQ(opened.Item(kMode).selection, 2);
  EXPECT_EQ(opened.Item(kPattern).text, "");
  EXPECT_EQ(opened.focusedItem, kPattern);
  // Cancel keeps the mode and selects nothing.
  EXPECT_EQ(GetWordPreference(0), 2);
  EXPECT_TRUE(SelectedIcons().empty());
  // A cancelled search is not a search without matches, so error 751 must not be set.
  EXPECT_FALSE(ErrorPending());
}

// The edge case: mode "is" and pattern "data" select an object named "Data".
TEST_F(LocateIconNamedCommand, IsDataSelectsDataWhateverItsCase) {
  const CellId data = Icon("Data", folder_);
  // The two other names separate the modes: "Data2" also matches by contains and starts with, "My
  // Data" by contains and ends with. Only "is" leaves "Data" alone.
  Icon("Data2", folder_);
  Icon("My Data", desktop_);
  // Must be alive before the command runs, since requests are recorded only during its lifetime
  // and otherwise go to the event queue.
  RecordedLocateRequests requests;
  Answer("data", 3);
  LocateIconNamed();
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  EXPECT_EQ(SelectedIcons(), std::vector<CellId>{data});
  EXPECT_NE(GetIconFlags(data) & kIconYRoleBit, 0);
  EXPECT_EQ(requests.Objects(), std::vector<CellId>{data});
  // OK keeps the mode chosen.
  EXPECT_EQ(GetWordPreference(0), 3);
}

// Every object below the desktop is searched, in the walk's order, and each is selected as
// Y; the desktop itself never is.
TEST_F(LocateIconNamedCommand, ContainsSelectsAllMatchesAsY) {
  Icon("height", desktop_);
  const CellId inner = Icon("Inner", folder_, kFolderKind);
  // Two folders deep, and made after "height" yet expected before it: the selection follows the
  // walk through the folders, not the order of creation.
  Icon("Weight", inner);
  Icon("age", folder_);
  Answer("EIGH", 0);
  LocateIconNamed();
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"Weight", "height"}));
  for (const CellId icon : SelectedIcons()) {
    EXPECT_EQ(GetIconFlags(icon) & kIconXRoleBit, 0);
    EXPECT_NE(icon, desktop_);
  }
}

TEST_F(LocateIconNamedCommand, WithoutShiftTheSelectionIsReplacedWithShiftKept) {
  const CellId age = Icon("age", desktop_);
  const CellId height = Icon("height", desktop_);
  // An earlier selection that the first search has to clear, as Shift is not held.
  SelectIconAsX(age);
  Answer("height", 3);
  LocateIconNamed();
  EXPECT_EQ(SelectedIcons(), std::vector<CellId>{height});
  // Now "height" is still selected from the first search and "age" joins it. The second search
  // finds "height" again, and with Shift held the result must keep "age" and list "height" once.
  SelectIconAsX(age);
  MutableEventModifiers().xModifier = true;
  Answer("height", 3);
  LocateIconNamed();
  EXPECT_EQ(SelectedIcons(), (std::vector<CellId>{height, age}));
}

// A damaged preferences file's mode of 7 reads as "contains"; OK stores the mode shown.
TEST_F(LocateIconNamedCommand, AStoredModeOutsideTheFourReadsAsContains) {
  // 4 is the first value past Is = 3, and 65535 is the largest a word can hold.
  for (const uint16_t stored : {uint16_t{4}, uint16_t{7}, uint16_t{65535}}) {
    SCOPED_TRACE(stored);
    // Clears the icon that the previous round selected.
    DeselectAllIcons();
    SetWordPreference(0, stored);
    EXPECT_EQ(StoredNameMatchMode(), NameMatchMode::Contains);
    // "SAMPLE WEIGHT" contains "WEIGH" but neither starts nor ends with it, so of the four modes
    // only contains can find this icon.
    const CellId icon = Icon("Sample weight", desktop_);
    Answer("weigh");
    LocateIconNamed();
    ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
    const os::DialogRunRecord* run = dialogs().LastRun(kLocateIconTemplate);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->snapshots.front().Item(kMode).selection, 0);
    EXPECT_EQ(SelectedIcons(), std::vector<CellId>{icon});
    EXPECT_EQ(GetWordPreference(0), 0);
    // Taken off the desktop again, or the next round would find this icon besides its own.
    ASSERT_TRUE(RemoveIdFromProperty(desktop_, kFolderContentsKey, icon));
  }
}

TEST_F(LocateIconNamedCommand, NoMatchSaysNoIconsWereFound) {
  Icon("height", desktop_);
  // No mode is chosen, and none is needed: no name here has "zz" in it.
  Answer("zz");
  LocateIconNamed();
  EXPECT_EQ(GetErrorState().errorCode, kListedError);
  EXPECT_TRUE(SelectedIcons().empty());
  // Cleared so that the text read below can only come from the report that follows.
  ClearAlertLogs();
  // The command only leaves the error pending; this task turns it into the alert.
  ReportErrorTask();
  EXPECT_EQ(LastProblemAlertText(), "No icons were found.");
}

// A damaged file whose folders hold each other: the search ends, each icon found once.
TEST_F(LocateIconNamedCommand, AFolderCycleEnds) {
  const CellId inner = Icon("loop", folder_, kFolderKind);
  // Written straight into the contents list, so that "loop" lists the folder that already holds
  // it. A walk that did not remember its visits would go round between the two.
  ASSERT_TRUE(AddIdToProperty(inner, kFolderContentsKey, folder_));
  // "LOOP" contains "O" and "MEASURES" does not, so one name is expected although both folders lie
  // on the cycle.
  Answer("o", 0);
  LocateIconNamed();
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"loop"}));
}

TEST_F(LocateIconNamedCommand, WithoutADocumentError707AndNoDialog) {
  CloseDocument();
  // Cleared after the closing, so that the 707 checked below comes from the command itself.
  ClearError();
  dialogs().ClearLog();
  LocateIconNamed();
  EXPECT_EQ(GetErrorState().errorCode, kNoFileOpenError);
  EXPECT_EQ(dialogs().RunCount(kLocateIconTemplate), 0);
  ClearError();
  // Leaves a document open again, as there was when the test began.
  ASSERT_TRUE(NewDocument());
}

}  // namespace
}  // namespace korvel
