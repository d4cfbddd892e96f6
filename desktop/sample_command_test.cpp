// Manip > Sample: the relation and variables the samples make, their names whole, what
// stops the command before anything is made, and the samples kept across save and reopen.

#include "desktop/sample_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "desktop/desktop_roles.h"
#include "desktop/icon_selection.h"
#include "desktop/random_data.h"
#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "foundation/preferences_store.h"
#include "numeric/random_generators.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/special_commands.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/role_slots.h"
#include "testing/block_fixtures.h"
#include "testing/dialog_log.h"
#include "testing/document_for_test.h"
#include "testing/member_variables.h"
#include "testing/object_store.h"
#include "testing/plain_samples.h"

namespace korvel {
namespace {

using fixtures::LongsOfMember;
using fixtures::MemberNamedForTest;
using fixtures::MemberNamesForTest;
using fixtures::NumbersOfMember;
using fixtures::TextOfMember;
using os::DialogAction;

// Item numbers in the sampling dialog, which the scripted actions click or type into.
constexpr int16_t kOk = 1;
constexpr int16_t kCancel = 2;
constexpr int16_t kSystematic = 4;
constexpr int16_t kPercent = 5;
constexpr int16_t kStart = 7;
constexpr int16_t kPeriod = 8;
constexpr int16_t kCount = 9;
constexpr int16_t kIndices = 10;
// Typed as the seed in SetUp and set again by the random test, which has to repeat the command's
// draws.
constexpr double kSeed = 12345.0;

// Builds the expected column from 0-based indices: 2 and 6 pick 3.5 and 7.5 out of kX.
template <typename T>
std::vector<T> Picked(const std::vector<T>& values, const std::vector<int32_t>& indices) {
  std::vector<T> picked;
  for (int32_t i : indices) picked.push_back(values[static_cast<size_t>(i)]);
  return picked;
}

// Takes its argument by value, so the caller's 0-based indices stay usable for Picked.
std::vector<int32_t> PlusOne(std::vector<int32_t> indices) {
  for (int32_t& i : indices) ++i;
  return indices;
}

// Three parallel columns of ten cases. Case 3 is 3.5, 30 and "c", so a value identifies its case
// in each column and a wrong pick shows up.
const std::vector<double> kX = {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 10.5};
const std::vector<int32_t> kK = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
const std::vector<std::string> kT = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};

// Gives each test a new document with one relation "r" of ten cases, holding a number, an integer
// and a text variable. The tests select these, run the command through a scripted dialog and
// inspect what appears below the desktop.
class SampleCommandRuns : public NewDocumentTest {
 protected:
  void SetUp() override {
    // The base class goes first, since the relation and its members are made in the document it
    // prepares.
    NewDocumentTest::SetUp();
    ResetRandomGeneratorState();
    ResetRandomDataCommandState();
    // Generator kind and seed are fixed before any draw, so that the random samples come out the
    // same on each run.
    SetWordPreference(kGeneratorKindPreference, kUltraGenerator);
    ResetRandomGenerator();
    SetTypedRandomSeed(kSeed);
    ClearAlertLogs();
    source_ = fixtures::NewRelationForTest("r", 10);
    x_ = fixtures::NumberMemberForTest(source_, "x", kX);
    k_ = fixtures::LongMemberForTest(source_, "k", kK);
    t_ = fixtures::TextMemberForTest(source_, "t", kT);
  }
  // The random state is reset on the way out too, so that the kind and seed used here do not carry
  // over into later tests.
  void TearDown() override {
    ResetRandomGeneratorState();
    ResetRandomDataCommandState();
    NewDocumentTest::TearDown();
  }
  static os::HeadlessDialogs& dialogs() { return os::Headless().Dialogs(); }
  // The variables are selected in the order x, k, t, the order in which the tests expect their
  // copies in the new relation.
  void SelectSource() {
    SelectIconAsY(x_);
    SelectIconAsX(k_);
    SelectIconAsX(t_);
  }
  // Manip > Sample as task level 23 runs it, the dialog answered by the script.
  static void RunSample(std::vector<DialogAction> actions) {
    // The script has to be in place before the command runs, because the dialog takes its answers
    // from it. RunSpecialCommand then carries out the posted command at once, so the results can
    // be checked as soon as this returns.
    dialogs().Script(kSamplingTemplate, std::move(actions));
    PostSpecialCommand(29);
    RunSpecialCommand();
  }
  // The first object of the name anywhere below the desktop, depth first.
  CellId Named(const std::string& name) const {
    std::vector<CellId> pending = {desktop_};
    std::set<CellId> seen;
    while (!pending.empty()) {
      const CellId object = pending.back();
      pending.pop_back();
      // An object reached a second time is skipped, so the walk ends even if folders list the same
      // object twice or contain each other.
      if (!seen.insert(object).second) continue;
      if (object != desktop_ && NameOfObjectForTest(object) == name) return object;
      for (const int32_t inside : IdsInProperty(object, kFolderContentsKey)) {
        // Contents are pushed in folder order and popped from the back, so the last object listed
        // is searched first. This decides which one is returned when two objects share a name.
        pending.push_back(inside);
      }
    }
    return kNoCell;
  }
  // Keeps the folder's own order, so comparisons against it check the order of filing as well as
  // the names.
  static std::vector<std::string> NamesIn(CellId folder) {
    std::vector<std::string> names;
    for (const int32_t inside : IdsInProperty(folder, kFolderContentsKey)) {
      names.push_back(NameOfObjectForTest(inside));
    }
    return names;
  }

  CellId source_ = kNoCell;
  CellId x_ = kNoCell;
  CellId k_ = kNoCell;
  CellId t_ = kNoCell;
};

// Three random samples of 30% without replacement: one relation "Random Samples", each
// variable carried with ".1", ".2" and ".3", and the three index variables in "Sample
// Indices" inside the relation; each sample the next draws of the seeded generator.
TEST_F(SampleCommandRuns, ThreeSamplesFillOneRelationWithNumberedVariables) {
  SelectSource();
  // 30 percent of 10 cases makes three cases in each sample.
  RunSample({DialogAction::Type(kPercent, "30"), DialogAction::Type(kCount, "3"),
             DialogAction::Click(kOk)});
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  const CellId sampled = Named("Random Samples");
  ASSERT_NE(sampled, kNoCell);
  // The index variables are members of the relation although they lie in a folder of their own.
  // Their names fall between the samples because each sample is finished, indices included, before
  // the next is drawn.
  EXPECT_EQ(MemberNamesForTest(sampled),
            (std::vector<std::string>{"x.1", "k.1", "t.1", "Sample Indices.1", "x.2", "k.2",
                                      "t.2", "Sample Indices.2", "x.3", "k.3", "t.3",
                                      "Sample Indices.3"}));
  const CellId indexFolder = Named("Sample Indices");
  ASSERT_NE(indexFolder, kNoCell);
  EXPECT_NE(std::find(IdsInProperty(sampled, kFolderContentsKey).begin(),
                      IdsInProperty(sampled, kFolderContentsKey).end(), indexFolder),
            IdsInProperty(sampled, kFolderContentsKey).end());
  EXPECT_EQ(NamesIn(indexFolder), (std::vector<std::string>{"Sample Indices.1",
                                                            "Sample Indices.2",
                                                            "Sample Indices.3"}));

  // Starting again from the same seed lets PlainSample repeat the command's draws. This must wait
  // until the command has run, and the loop must keep the order 1, 2, 3, since each pass continues
  // the generator where the last one stopped.
  ResetRandomGenerator();
  SetRandomSeed(&kSeed);
  for (const char* s : {"1", "2", "3"}) {
    SCOPED_TRACE(s);
    // One draw serves all four checks of a pass, which shows that the variables and the indices of
    // a sample describe the same cases.
    const std::vector<int32_t> picked = fixtures::PlainSample(30, false, 10);
    const std::string suffix = std::string(".") + s;
    EXPECT_EQ(NumbersOfMember(MemberNamedForTest(sampled, "x" + suffix)), Picked(kX, picked));
    EXPECT_EQ(LongsOfMember(MemberNamedForTest(sampled, "k" + suffix)), Picked(kK, picked));
    EXPECT_EQ(TextOfMember(MemberNamedForTest(sampled, "t" + suffix)), Picked(kT, picked));
    EXPECT_EQ(LongsOfMember(MemberNamedForTest(sampled, "Sample Indices" + suffix)),
              PlusOne(picked));
  }
}

// Start 3, period 4 on 10 cases takes cases 3 and 7; one sample adds no suffix.
TEST_F(SampleCommandRuns, ASystematicSampleTakesEveryPeriodthCase) {
  SelectSource();
  RunSample({DialogAction::Click(kSystematic), DialogAction::Type(kStart, "3"),
             DialogAction::Type(kPeriod, "4"), DialogAction::Click(kOk)});
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  const CellId sampled = Named("Periodic Sample");
  ASSERT_NE(sampled, kNoCell);
  EXPECT_EQ(MemberNamesForTest(sampled),
            (std::vector<std::string>{"x", "k", "t", "Sample Indices"}));
  EXPECT_EQ(NumbersOfMember(MemberNamedForTest(sampled, "x")), (std::vector<double>{3.5, 7.5}));
  EXPECT_EQ(LongsOfMember(MemberNamedForTest(sampled, "k")), (std::vector<int32_t>{30, 70}));
  EXPECT_EQ(TextOfMember(MemberNamedForTest(sampled, "t")), (std::vector<std::string>{"c", "g"}));
  EXPECT_EQ(LongsOfMember(MemberNamedForTest(sampled, "Sample Indices")),
            (std::vector<int32_t>{3, 7}));
}

TEST_F(SampleCommandRuns, WithoutIndicesNoIndexFolderIsMade) {
  SelectIconAsY(x_);
  // Clicking the indices item turns it off: the other tests get index variables without touching
  // it.
  RunSample({DialogAction::Click(kIndices), DialogAction::Type(kPercent, "50"),
             DialogAction::Click(kOk)});
  const CellId sampled = Named("Random Sample");
  ASSERT_NE(sampled, kNoCell);
  EXPECT_EQ(MemberNamesForTest(sampled), std::vector<std::string>{"x"});
  EXPECT_EQ(Named("Sample Indices"), kNoCell);
  // Which cases are drawn is left open here; only their number is checked, 50 percent of 10.
  EXPECT_EQ(NumbersOfMember(MemberNamedForTest(sampled, "x")).size(), 5u);
}

// What ends the command with nothing made: a cancelled dialog, No to the question about
// many samples, a relation of no cases (a beep, no dialog), variables of two relations and
// an argument of no relation (717), no variable at all (720).
TEST_F(SampleCommandRuns, NothingIsMadeWhenTheCommandCannotGoOn) {
  // Comparing the complete list of live cells also catches a temporary cell left behind, which a
  // search by name would miss.
  const std::vector<CellId> before = LiveCells();
  SelectSource();
  RunSample({DialogAction::Click(kCancel)});
  EXPECT_EQ(LiveCells(), before);

  // The log is emptied first so that the count of one below refers to this question alone.
  os::Headless().ClearMessageBoxLog();
  os::Headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::No);
  SelectSource();
  RunSample({DialogAction::Type(kCount, "101"), DialogAction::Click(kOk)});
  ASSERT_EQ(os::Headless().MessageBoxLog().size(), 1u);
  EXPECT_EQ(os::Headless().MessageBoxLog()[0].text, "You have requested 101 samples. Continue?");
  EXPECT_EQ(LiveCells(), before);
  EXPECT_FALSE(ErrorPending());

  SelectSource();
  RunSample({DialogAction::Type(kCount, "100"), DialogAction::Click(kCancel)});
  EXPECT_EQ(os::Headless().MessageBoxLog().size(), 1u);  // 100 is not asked about

  const CellId empty = fixtures::NewRelationForTest("none", 0);
  const CellId nothing = fixtures::NumberMemberForTest(empty, "e", {});
  // The fixtures have just added cells, so a new snapshot is needed before the next run.
  const std::vector<CellId> withEmpty = LiveCells();
  // Beeps and dialog runs are compared with counts taken here, because the earlier runs have
  // already opened the dialog.
  const int beeps = os::Headless().BeepCount();
  const int runs = dialogs().RunCount(kSamplingTemplate);
  // Without this the variables selected earlier would join the empty one, and the command would
  // meet two relations instead of one without cases.
  DeselectAllIcons();
  SelectIconAsY(nothing);
  RunSample({DialogAction::Click(kOk)});
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
  EXPECT_EQ(dialogs().RunCount(kSamplingTemplate), runs);
  EXPECT_EQ(LiveCells(), withEmpty);
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;

  // This relation also has ten cases, which shows that an equal case count does not make two
  // relations count as the same.
  const CellId other = fixtures::NewRelationForTest("other", 10);
  const CellId y = fixtures::NumberMemberForTest(other, "y", kX);
  const std::vector<CellId> withOther = LiveCells();
  DeselectAllIcons();
  SelectIconAsY(x_);
  SelectIconAsX(y);
  RunSample({DialogAction::Click(kOk)});
  EXPECT_EQ(GetErrorState().errorCode, 717);
  EXPECT_EQ(dialogs().RunCount(kSamplingTemplate), runs);
  // The error must be cleared before the next check. SampleCommand posts 717 only when no error is
  // pending, so a leftover 717 would let that check pass by itself.
  ClearError();

  // An object of no relation answers no relation without an error of its own.
  const CellId lone = NamedObjectForTest("lone", 25);
  // The command is called directly with a list made here, bypassing the selection; it only reads
  // the list, so the test frees it.
  const BlockId list = fixtures::MakeBlock<int32_t>({lone});
  SampleCommand(list, kNoCell);
  FreeBlock(list);
  EXPECT_EQ(GetErrorState().errorCode, 717);
  ClearError();
  EXPECT_EQ(dialogs().RunCount(kSamplingTemplate), runs);

  // With nothing selected the command still runs, on an empty list, and reports 720 before it
  // looks for a relation.
  DeselectAllIcons();
  RunSample({DialogAction::Click(kOk)});
  EXPECT_EQ(GetErrorState().errorCode, 720);
  ClearError();
  std::vector<CellId> after = LiveCells();
  // The lone object was made after the withOther snapshot, so it is taken out before the
  // comparison. What remains covers the runs that ended in 717 and 720 together.
  after.erase(std::remove(after.begin(), after.end(), lone), after.end());
  EXPECT_EQ(after, withOther);
}

// The sample's relation and its number, integer and text variables come back with their
// values.
TEST_F(SampleCommandRuns, SamplesSurviveSaveAndReopen) {
  SelectSource();
  RunSample({DialogAction::Click(kSystematic), DialogAction::Type(kPeriod, "3"),
             DialogAction::Type(kCount, "2"), DialogAction::Click(kOk)});
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  MarkDocumentDirty();
  ASSERT_TRUE(SaveAsAndReopenForTest(folder_.PathOf("samples.kvl")));
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  // The desktop is looked up again because Named starts its walk from desktop_, and an id from
  // before the reopening need not fit the document read back.
  ASSERT_TRUE(GetRoleObject(kRootFolderRole, &desktop_));
  const CellId sampled = Named("Periodic Samples");
  ASSERT_NE(sampled, kNoCell);
  EXPECT_EQ(MemberNamesForTest(sampled),
            (std::vector<std::string>{"x.1", "k.1", "t.1", "Sample Indices.1", "x.2", "k.2",
                                      "t.2", "Sample Indices.2"}));
  for (const char* suffix : {".1", ".2"}) {
    EXPECT_EQ(NumbersOfMember(MemberNamedForTest(sampled, std::string("x") + suffix)),
              (std::vector<double>{1.5, 4.5, 7.5, 10.5}));
    EXPECT_EQ(LongsOfMember(MemberNamedForTest(sampled, std::string("k") + suffix)),
              (std::vector<int32_t>{10, 40, 70, 100}));
    EXPECT_EQ(TextOfMember(MemberNamedForTest(sampled, std::string("t") + suffix)),
              (std::vector<std::string>{"a", "d", "g", "j"}));
    EXPECT_EQ(LongsOfMember(MemberNamedForTest(sampled, std::string("Sample Indices") + suffix)),
              (std::vector<int32_t>{1, 4, 7, 10}));
  }
  // The index folder has to come back as well, not just the variables in it.
  EXPECT_NE(Named("Sample Indices"), kNoCell);
}

}  // namespace
}  // namespace korvel
