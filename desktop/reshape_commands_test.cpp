// The reshaping commands against R (testdata/reshape/make_reshape.R and its output) over a
// fixture with ties, missing values and a selector, their edge cases and complaints, and
// the Repeat dialog run by script.

#include "desktop/reshape_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/command_arguments.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "lang/object_answers.h"
#include "numeric/special_values.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/error_alerts.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "testing/counted_text.h"
#include "testing/dialog_log.h"
#include "testing/document_for_test.h"
#include "testing/member_variables.h"
#include "testing/object_store.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

using os::DialogAction;

constexpr char kMissingText[] = "\xA5";  // the bullet a missing number shows as

// The vectors R wrote, by key.
const std::map<std::string, std::vector<std::string>>& Expected() {
  static const std::map<std::string, std::vector<std::string>> vectors = [] {
    std::map<std::string, std::vector<std::string>> read;
    std::ifstream in(SourceTreePath("testdata/reshape/reshape_expected.txt"));
    std::string line;
    while (std::getline(in, line)) {
      std::stringstream fields(line);
      std::string key;
      std::getline(fields, key, '\t');
      std::string item;
      std::vector<std::string>& items = read[key];
      while (std::getline(fields, item, '\t')) items.push_back(item);
    }
    return read;
  }();
  return vectors;
}

const std::vector<std::string>& R(const std::string& key) {
  static const std::vector<std::string> none;
  const auto found = Expected().find(key);
  EXPECT_NE(found, Expected().end()) << key;
  return found == Expected().end() ? none : found->second;
}

bool ParsedNumber(const std::string& text, double* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  *out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// Our items against R's: NA is the missing bullet, numbers compare by value (our text of
// 2.5 need not be R's), anything else byte for byte.
void ExpectItems(const std::vector<std::string>& ours, const std::vector<std::string>& r,
                 const std::string& what) {
  ASSERT_EQ(ours.size(), r.size()) << what;
  for (size_t i = 0; i < r.size(); ++i) {
    double expected = 0;
    double got = 0;
    if (r[i] == "NA") {
      EXPECT_EQ(ours[i], kMissingText) << what << " item " << i;
    } else if (ParsedNumber(r[i], &expected) && ParsedNumber(ours[i], &got)) {
      EXPECT_EQ(got, expected) << what << " item " << i;
    } else {
      EXPECT_EQ(ours[i], r[i]) << what << " item " << i;
    }
  }
}

BlockId IdBlock(const std::vector<CellId>& ids) {
  BlockId block = kNoBlock;
  EXPECT_TRUE(NewBlock(0, &block));
  for (CellId id : ids) EXPECT_TRUE(AppendIdToBlock(block, id));
  return block;
}

std::vector<CellId> Contents(CellId folder) { return IdsInProperty(folder, kFolderContentsKey); }

// Every object of the name inside the folder, depth first.
void FindNamed(CellId folder, const std::string& name, int depth, std::vector<CellId>* out) {
  if (depth > 8) return;
  for (const CellId object : Contents(folder)) {
    if (NameOfObjectForTest(object) == name) out->push_back(object);
    FindNamed(object, name, depth + 1, out);
  }
}

class Reshape : public NewDocumentTest {
 protected:
  void SetUp() override {
    NewDocumentTest::SetUp();
    ClearAlertLogs();
    os::Headless().ClearMessageBoxLog();
    first_ = RelationOnDesktopForTest(12);
    second_ = RelationOnDesktopForTest(5);
    ASSERT_NE(first_, kNoCell);
    ASSERT_NE(second_, kNoCell);
    x_ = Numbers(first_, "x");
    k_ = Numbers(first_, "k");
    s_ = Numbers(first_, "s");
    g_ = MemberOfItemsForTest(first_, "g", R("input.g"));
    t_ = MemberOfItemsForTest(first_, "t", R("input.t"));
    u_ = Numbers(second_, "u");
    v_ = MemberOfItemsForTest(second_, "v", R("input.v"));
    ASSERT_FALSE(ErrorPending());
  }
  void TearDown() override {
    for (BlockId block : blocks_) FreeBlockIfAny(block);
    NewDocumentTest::TearDown();
  }
  // A number variable of the relation from R's input line of the name.
  static CellId Numbers(CellId relation, const std::string& name) {
    std::vector<double> values;
    for (const std::string& item : R("input." + name)) {
      double value = 0;
      values.push_back(ParsedNumber(item, &value) ? value : MissingValue);
    }
    return fixtures::NumberMemberForTest(relation, name, values);
  }
  BlockId Ids(const std::vector<CellId>& ids) {
    blocks_.push_back(IdBlock(ids));
    return blocks_.back();
  }
  // The one object of the name anywhere under the desktop, but for the source of that name.
  CellId Named(const std::string& name, CellId source = kNoCell) const {
    std::vector<CellId> found;
    FindNamed(desktop_, name, 0, &found);
    std::erase(found, source);
    EXPECT_EQ(found.size(), 1u) << name;
    return found.empty() ? kNoCell : found.back();
  }
  static CellId Member(CellId relation, const std::string& name) {
    const CellId member = fixtures::MemberNamedForTest(relation, name);
    EXPECT_NE(member, kNoCell) << name;
    return member;
  }
  static int32_t Cases(CellId object) {
    int32_t n = -1;
    EXPECT_TRUE(CaseCountOfObject(object, &n));
    return n;
  }
  static ErrorCode TakeError() {
    const ErrorCode code = GetErrorState().errorCode;
    ClearError();
    return code;
  }

  CellId first_ = kNoCell;
  CellId second_ = kNoCell;
  CellId x_ = kNoCell;
  CellId k_ = kNoCell;
  CellId s_ = kNoCell;
  CellId g_ = kNoCell;
  CellId t_ = kNoCell;
  CellId u_ = kNoCell;
  CellId v_ = kNoCell;
  std::vector<BlockId> blocks_;
};

// rep(v, each, times) for a text, a number with missing values and a shorter relation's
// variable; each lands in a relation of its length named like its source.
TEST_F(Reshape, RepeatMatchesRsRep) {
  struct Case {
    CellId* variable;
    int32_t each;
    int32_t whole;
    std::string key;
  };
  const Case cases[] = {
      {&t_, 2, 3, "repeat.t.each2.whole3"},
      {&x_, 3, 2, "repeat.x.each3.whole2"},
      {&u_, 1, 4, "repeat.u.each1.whole4"},
  };
  for (const Case& c : cases) {
    const std::string name = NameOfObjectForTest(*c.variable);
    RepeatVariablesBy(Ids({*c.variable}), c.each, c.whole);
    ASSERT_FALSE(ErrorPending()) << c.key;
    std::vector<CellId> made;
    FindNamed(desktop_, name, 0, &made);
    ASSERT_EQ(made.size(), 2u) << c.key;  // the source and its repeat
    const CellId repeated = made[0] == *c.variable ? made[1] : made[0];
    ExpectItems(fixtures::TextOfMember(repeated), R(c.key), c.key);
    EXPECT_EQ(Cases(repeated), static_cast<int32_t>(R(c.key).size())) << c.key;
  }
}

// a, b each 2 and whole 3 gives the twelve cases a a b b a a b b a a b b, in a relation of
// twelve cases that is found when one exists.
TEST_F(Reshape, RepeatOfTwoValuesFillsTheRelationOfTwelveCases) {
  const CellId pair = RelationOnDesktopForTest(2);
  const CellId ab = MemberOfItemsForTest(pair, "ab", {"a", "b"});
  RepeatVariablesBy(Ids({ab}), 2, 3);
  std::vector<CellId> made;
  FindNamed(first_, "ab", 0, &made);
  ASSERT_EQ(made.size(), 1u);  // in the fixture's relation of 12 cases
  EXPECT_EQ(fixtures::TextOfMember(made[0]),
            (std::vector<std::string>{"a", "a", "b", "b", "a", "a", "b", "b", "a", "a", "b", "b"}));
}

// rep(y, times = x), named "y:x"; a negative count is refused with its message, a pair of
// two relations with 717, and nothing is made.
TEST_F(Reshape, ReplicateMatchesRsRepTimes) {
  ReplicateYByX(t_, k_, kNoCell);
  ExpectItems(fixtures::TextOfMember(Named("t:k")), R("replicate.t.by.k"), "t by k");
  ReplicateYByX(x_, k_, kNoCell);
  ExpectItems(fixtures::TextOfMember(Named("x:k")), R("replicate.x.by.k"), "x by k");
  EXPECT_FALSE(ErrorPending());

  const CellId three = RelationOnDesktopForTest(3);
  const CellId y = MemberOfItemsForTest(three, "y", {"p", "q", "r"});
  const CellId counts = MemberOfItemsForTest(three, "c", {"2", "0", "1"});
  ReplicateYByX(y, counts, kNoCell);
  EXPECT_EQ(fixtures::TextOfMember(Named("y:c")), (std::vector<std::string>{"p", "p", "r"}));

  const CellId negative = MemberOfItemsForTest(three, "n", {"2", "-1", "1"});
  ReplicateYByX(y, negative, kNoCell);
  ASSERT_EQ(GetErrorState().errorCode, 751);
  ReportErrorTask();
  EXPECT_EQ(LastAlertText(),
            "The counts argument to the replicate command may contain only non-negative "
            "integers.");
  ClearLastErrorCode();
  std::vector<CellId> none;
  FindNamed(desktop_, "y:n", 0, &none);
  EXPECT_TRUE(none.empty());

  ReplicateYByX(t_, u_, kNoCell);
  EXPECT_EQ(TakeError(), 717);
  FindNamed(desktop_, "t:u", 0, &none);
  EXPECT_TRUE(none.empty());
}

// An argument of no relation leaves none to share, which the commands say with 717 rather
// than ending without a word.
TEST_F(Reshape, AnArgumentOfNoRelationPosts717) {
  const CellId loose = NamedObjectForTest("loose");
  ReplicateYByX(loose, k_, kNoCell);
  EXPECT_EQ(TakeError(), 717);
  ParallelAppend(Ids({x_, k_}), Ids({u_, loose}), kNoCell);
  EXPECT_EQ(TakeError(), 717);
  TransposeVariables(Ids({}), Ids({x_, loose}), kNoCell);
  EXPECT_EQ(TakeError(), 717);
  std::vector<CellId> none;
  FindNamed(desktop_, "Parallel Append", 0, &none);
  FindNamed(desktop_, "Transpose", 0, &none);
  EXPECT_TRUE(none.empty());
}

// c() of two relations' variables and its labels; of three, numbers and text together.
TEST_F(Reshape, AppendAndMakeGroupMatchesRsC) {
  AppendAndMakeGroup(Ids({x_, u_}), kNoCell);
  ASSERT_FALSE(ErrorPending());
  const CellId append = Named("Append");
  EXPECT_EQ(Cases(append), 17);
  ExpectItems(fixtures::TextOfMember(Member(append, "Data")), R("append.x.u.data"), "data");
  ExpectItems(fixtures::TextOfMember(Member(append, "Groups")), R("append.x.u.groups"), "groups");
}

TEST_F(Reshape, AppendSelectedVariablesAddsTheSeries) {
  SelectIconAsY(t_);
  SelectIconAsX(v_);
  SelectIconAsX(x_);
  CellId data = kNoCell;
  CellId groups = kNoCell;
  CellId series = kNoCell;
  ASSERT_TRUE(AppendSelectedVariables(&data, &groups, &series));
  ExpectItems(fixtures::TextOfMember(data), R("append.t.v.x.data"), "data");
  ExpectItems(fixtures::TextOfMember(groups), R("append.t.v.x.groups"), "groups");
  ExpectItems(fixtures::TextOfMember(series), R("append.series"), "series");
  EXPECT_EQ(NameOfObjectForTest(series), "Series");
  EXPECT_EQ(CountArgumentList(GetCommandArgumentLists().allList), 0);
}

TEST_F(Reshape, AppendOfFewerThanTwoVariablesPosts721) {
  AppendAndMakeGroup(Ids({x_}), kNoCell);
  EXPECT_EQ(TakeError(), 721);
  std::vector<CellId> none;
  FindNamed(desktop_, "Append", 0, &none);
  EXPECT_TRUE(none.empty());
}

// Each Y followed by the X at its place, "Groups" of y and x; Y or X lists that span two
// relations are refused with 717.
TEST_F(Reshape, ParallelAppendMatchesRsC) {
  ParallelAppend(Ids({x_, k_}), Ids({u_, v_}), kNoCell);
  ASSERT_FALSE(ErrorPending());
  const CellId parallel = Named("Parallel Append");
  EXPECT_EQ(Cases(parallel), 17);
  ExpectItems(fixtures::TextOfMember(Member(parallel, "x")), R("parallel.x"), "x");
  ExpectItems(fixtures::TextOfMember(Member(parallel, "k")), R("parallel.k"), "k");
  ExpectItems(fixtures::TextOfMember(Member(parallel, "Groups")), R("parallel.groups"), "groups");

  ParallelAppend(Ids({x_, u_}), Ids({v_}), kNoCell);
  EXPECT_EQ(TakeError(), 717);
  ParallelAppend(Ids({x_}), Ids({v_, k_}), kNoCell);
  EXPECT_EQ(TakeError(), 717);
}

// Fewer Xs than Ys: the last X serves the rest.
TEST_F(Reshape, ParallelAppendPairsLaterYsWithTheLastX) {
  ParallelAppend(Ids({x_, k_, t_}), Ids({u_}), kNoCell);
  const CellId parallel = Named("Parallel Append");
  const std::vector<std::string> items = fixtures::TextOfMember(Member(parallel, "t"));
  ASSERT_EQ(items.size(), 17u);
  EXPECT_EQ(items[0], "b");
  EXPECT_EQ(items[12], "7");
  EXPECT_EQ(items[13], kMissingText);
}

// A new case count past 2147483647 posts 714 and makes nothing; the count is summed in 64
// bits, so it cannot wrap to a small one.
TEST_F(Reshape, CaseCountsPastTheLargestRelationPost714) {
  struct Case {
    int64_t count;
    bool accepted;
  };
  const Case cases[] = {{0, true}, {2147483647, true}, {2147483648LL, false},
                        {int64_t{2147483647} * 2 + 7, false}, {-1, false}};
  for (const Case& c : cases) {
    int32_t n = -5;
    EXPECT_EQ(AcceptNewCaseCount(c.count, &n), c.accepted) << c.count;
    if (c.accepted) {
      EXPECT_EQ(n, c.count);
    } else {
      EXPECT_EQ(TakeError(), kTooManyCasesError) << c.count;
    }
  }
  // A repeat of 12 cases 2^28 by 2^3 times is 2^35 cases: refused, nothing made.
  RepeatVariablesBy(Ids({t_}), 1 << 28, 8);
  EXPECT_EQ(TakeError(), kTooManyCasesError);
  std::vector<CellId> made;
  FindNamed(desktop_, "t", 0, &made);
  EXPECT_EQ(made.size(), 1u);
  // Counts of 2^30 at three cases sum past the largest count.
  const CellId three = RelationOnDesktopForTest(3);
  const CellId y = MemberOfItemsForTest(three, "y", {"p", "q", "r"});
  const CellId big = MemberOfItemsForTest(three, "big", {"1073741824", "1073741824", "1"});
  ReplicateYByX(y, big, kNoCell);
  EXPECT_EQ(TakeError(), kTooManyCasesError);
  made.clear();
  FindNamed(desktop_, "y:big", 0, &made);
  EXPECT_TRUE(made.empty());
}

// split() per category, with and without the selector: a folder named after g holds the
// relations "f" and "m", each variable named by the category, ":" and its source's name.
TEST_F(Reshape, SplitMatchesRsSplitPerCategory) {
  SplitByGroup(Ids({x_, t_}), Ids({g_}), kNoCell);
  ASSERT_FALSE(ErrorPending());
  const CellId folder = Named("g", g_);
  ASSERT_NE(folder, kNoCell);
  std::vector<std::string> relations;
  for (const CellId relation : Contents(folder)) relations.push_back(NameOfObjectForTest(relation));
  EXPECT_EQ(relations, (std::vector<std::string>{"f", "m"}));
  for (const std::string level : {"f", "m"}) {
    std::vector<CellId> found;
    FindNamed(folder, level, 0, &found);
    ASSERT_EQ(found.size(), 1u);
    ExpectItems(fixtures::TextOfMember(Member(found[0], level + ":x")), R("split.x." + level),
                level);
    ExpectItems(fixtures::TextOfMember(Member(found[0], level + ":t")), R("split.t." + level),
                level);
  }
}

TEST_F(Reshape, SplitUnderASelectorKeepsOnlyItsCases) {
  SplitByGroup(Ids({x_, k_}), Ids({g_}), s_);
  ASSERT_FALSE(ErrorPending());
  const CellId folder = Named("g", g_);
  for (const std::string level : {"f", "m"}) {
    std::vector<CellId> found;
    FindNamed(folder, level, 0, &found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(Cases(found[0]), static_cast<int32_t>(R("split.sel.x." + level).size()));
    ExpectItems(fixtures::TextOfMember(Member(found[0], level + ":x")), R("split.sel.x." + level),
                level);
    ExpectItems(fixtures::TextOfMember(Member(found[0], level + ":k")), R("split.sel.k." + level),
                level);
  }
}

// Without an X or a Y the stop message names the role that is missing; nothing is made.
TEST_F(Reshape, SplitWithoutARoleSaysWhichIsMissing) {
  SplitByGroup(Ids({x_}), Ids({}), kNoCell);
  EXPECT_EQ(LastAlertText(),
            "You must select at least one X variable. Please reselect the variables.");
  ClearAlertLogs();
  os::Headless().ClearMessageBoxLog();
  SplitByGroup(Ids({}), Ids({g_}), kNoCell);
  EXPECT_EQ(LastAlertText(),
            "You must select at least one Y variable. Please reselect the variables.");
  std::vector<CellId> none;
  FindNamed(desktop_, "g", 0, &none);
  EXPECT_EQ(none.size(), 1u);  // the source alone
}

// t(): a relation of one case per X, "Variables" their names, and per case a variable of
// the X values there, named by the Y's text.
TEST_F(Reshape, TransposeMatchesRsT) {
  TransposeVariables(Ids({t_}), Ids({x_, k_}), kNoCell);
  ASSERT_FALSE(ErrorPending());
  const CellId relation = Named("Transpose");
  EXPECT_EQ(Cases(relation), 2);
  EXPECT_EQ(fixtures::TextOfMember(Member(relation, "Variables")),
            (std::vector<std::string>{"x", "k"}));
  const std::vector<CellId> members = RelationMembers(relation);
  ASSERT_EQ(members.size(), 13u);
  const std::vector<std::string>& names = R("input.t");
  for (size_t c = 0; c < names.size(); ++c) {
    EXPECT_EQ(NameOfObjectForTest(members[c + 1]), names[c]);
    ExpectItems(fixtures::TextOfMember(members[c + 1]), R("transpose.case" + std::to_string(c + 1)),
                "case " + std::to_string(c + 1));
  }
}

// Under a selector only its cases become variables, and the relation takes its name.
TEST_F(Reshape, TransposeUnderASelectorTakesItsCasesAndName) {
  TransposeVariables(Ids({}), Ids({x_, k_}), s_);
  ASSERT_FALSE(ErrorPending());
  const CellId relation = Named("s", s_);
  ASSERT_NE(relation, kNoCell);
  const std::vector<CellId> members = RelationMembers(relation);
  const std::vector<std::string>& cases = R("transpose.sel.cases");
  ASSERT_EQ(members.size(), cases.size() + 1);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(NameOfObjectForTest(members[i + 1]), "Case" + cases[i]);
    ExpectItems(fixtures::TextOfMember(members[i + 1]), R("transpose.case" + cases[i]), cases[i]);
  }
}

// Three X variables of 4 cases without a Y: "Variables" and Case1 to Case4.
TEST_F(Reshape, TransposeWithoutAYNamesTheCases) {
  const CellId four = RelationOnDesktopForTest(4);
  const CellId a = MemberOfItemsForTest(four, "a", {"1", "2", "3", "4"});
  const CellId b = MemberOfItemsForTest(four, "b", {"5", "6", "7", "8"});
  const CellId c = MemberOfItemsForTest(four, "c", {"9", "10", "11", "12"});
  TransposeVariables(Ids({}), Ids({a, b, c}), kNoCell);
  const CellId relation = Named("Transpose");
  EXPECT_EQ(Cases(relation), 3);
  std::vector<std::string> names;
  for (const CellId member : RelationMembers(relation))
    names.push_back(NameOfObjectForTest(member));
  EXPECT_EQ(names, (std::vector<std::string>{"Variables", "Case1", "Case2", "Case3", "Case4"}));
  EXPECT_EQ(fixtures::TextOfMember(Member(relation, "Case2")),
            (std::vector<std::string>{"2", "6", "10"}));
}

// Two Ys, no variable, and arguments of two relations are refused; 150 cases ask first,
// and No makes nothing.
TEST_F(Reshape, TransposeRefusesAndAsks) {
  TransposeVariables(Ids({t_, x_}), Ids({k_}), kNoCell);
  EXPECT_EQ(LastAlertText(),
            "You have selected more than one Y variable. Please reselect the variables.");
  TransposeVariables(Ids({}), Ids({}), kNoCell);
  EXPECT_EQ(TakeError(), 720);
  TransposeVariables(Ids({}), Ids({x_, u_}), kNoCell);
  EXPECT_EQ(TakeError(), 717);

  const CellId many = RelationOnDesktopForTest(150);
  const CellId w = MemberOfItemsForTest(many, "w", CountingItemsForTest(150));
  os::Headless().ClearMessageBoxLog();
  os::Headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::No);
  TransposeVariables(Ids({}), Ids({w}), kNoCell);
  ASSERT_FALSE(os::Headless().MessageBoxLog().empty());
  EXPECT_EQ(os::Headless().MessageBoxLog().back().text,
            "This command will generate 150 variables. Continue with Transpose Variables?");
  std::vector<CellId> none;
  FindNamed(desktop_, "Transpose", 0, &none);
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(ErrorPending());
}

// Dialog 129 opens with both factors 1 and the whole count focused; a factor that is no
// positive integer is refused with its complaint and the dialog stays; OK hands both back;
// Help opens the help index; Cancel asks nothing more.
class RepeatDialog : public Reshape {
 protected:
  static os::HeadlessDialogs& dialogs() { return os::Headless().Dialogs(); }
};

TEST_F(RepeatDialog, OpensWithOnesAndTakesTwoPositiveFactors) {
  dialogs().Script(kRepeatVariablesTemplate,
                   {DialogAction::Type(5, "2"), DialogAction::Type(8, "3"), DialogAction::Enter()});
  int32_t each = 0;
  int32_t whole = 0;
  ASSERT_TRUE(AskRepeatFactors(&each, &whole));
  EXPECT_EQ(each, 2);
  EXPECT_EQ(whole, 3);
  const os::DialogRunRecord* run = dialogs().LastRun(kRepeatVariablesTemplate);
  ASSERT_NE(run, nullptr);
  const os::DialogSnapshot& opened = run->snapshots.front();
  EXPECT_EQ(opened.Item(5).text, "1");
  EXPECT_EQ(opened.Item(8).text, "1");
  EXPECT_EQ(opened.focusedItem, 8);
  EXPECT_TRUE(opened.textSelected);
}

TEST_F(RepeatDialog, RefusesFactorsThatAreNoPositiveIntegers) {
  for (const std::string bad : {"0", "-2", "1.5", "x", ""}) {
    for (const int16_t field : {int16_t{5}, int16_t{8}}) {
      ClearAlertLogs();
      os::Headless().ClearMessageBoxLog();
      dialogs().Script(kRepeatVariablesTemplate,
                       {DialogAction::Type(field, bad), DialogAction::Enter(),
                        DialogAction::Click(2)});
      int32_t each = 0;
      int32_t whole = 0;
      EXPECT_FALSE(AskRepeatFactors(&each, &whole)) << bad << " in " << field;
      EXPECT_NE(LastAlertText().find("repeat factor"), std::string::npos)
          << bad << " in " << field << ": " << LastAlertText();
    }
  }
}

TEST_F(RepeatDialog, RepeatVariablesRunsWhatTheDialogSays) {
  dialogs().Script(kRepeatVariablesTemplate, {DialogAction::Type(5, "3"),
                                              DialogAction::Type(8, "2"), DialogAction::Click(1)});
  RepeatVariables(Ids({x_}), kNoCell);
  std::vector<CellId> made;
  FindNamed(desktop_, "x", 0, &made);
  ASSERT_EQ(made.size(), 2u);
  const CellId repeated = made[0] == x_ ? made[1] : made[0];
  ExpectItems(fixtures::TextOfMember(repeated), R("repeat.x.each3.whole2"), "x");

  dialogs().Script(kRepeatVariablesTemplate, {DialogAction::Escape()});
  RepeatVariables(Ids({t_}), kNoCell);
  made.clear();
  FindNamed(desktop_, "t", 0, &made);
  EXPECT_EQ(made.size(), 1u);
}

TEST_F(RepeatDialog, HelpOpensTheHelpIndex) {
  ScratchFolderForTest program;
  os::Headless().SetProgramFolder(program.PathOf(""));
  program.Make("Help/index.htm", std::string("<html></html>"));
  dialogs().Script(kRepeatVariablesTemplate, {DialogAction::Click(10), DialogAction::Click(2)});
  int32_t each = 0;
  int32_t whole = 0;
  EXPECT_FALSE(AskRepeatFactors(&each, &whole));
  ASSERT_EQ(os::Headless().AssociatedOpenLog().size(), 1u);
  EXPECT_EQ(os::Headless().AssociatedOpenLog()[0], program.PathOf("Help/index.htm"));
}

}  // namespace
}  // namespace korvel
