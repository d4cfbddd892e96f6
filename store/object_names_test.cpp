// Object names, display names through socket chains, short names and abbreviation.

#include "store/object_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/dates.h"
#include "store/cell_constructors.h"
#include "store/change_propagation.h"
#include "store/dependency_links.h"
#include "store/document.h"
#include "store/evaluation_context.h"
#include "store/name_table.h"
#include "store/object_references.h"
#include "store/property_table.h"
#include "store/socket_chains.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using fixtures::Counted;
using fixtures::TextOf;

const std::string kBullet = "\xA5";

std::string Abbreviated(const std::string& text, int32_t maximum = 3) {
  CountedString name = Counted(text);
  AbbreviateName(&name, maximum);
  return TextOf(name);
}

// The cases of the rule as stated with it, and the steps each one reaches.
TEST(AbbreviateName, ShortensToThreeCharacters) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Sales Price", "SP"},  // initials of words
      {"Income", "Inc"},      // final e, vowels, then lower-case letters from the end
      {"Weights", "Wgh"},
      {"Residuals", "Rsd"},
      {"X1 + X2", "X12"},  // initials, then letters, then other characters from the end
      {"ABCDEF", "ABF"},   // vowels, then letters of either case
      {"Age", "Age"},      // short enough already
      {"", ""},
      {"a,b", "ab"},             // a comma separates words
      {"1234567", "127"},        // no letters: any character from the end back
      {"1.5.6.7", "1.7"},        // the decimal separator goes only in the last step
      {"AEIOUAEIOU", "AU"},      // every vowel between the ends
      {"a b c d e", "abc"},      // initials, a final e, then lower-case letters
  };
  for (const auto& c : cases) EXPECT_EQ(Abbreviated(c.text), c.expected) << c.text;
  EXPECT_EQ(Abbreviated("Residuals", 5), "Rsdl");
}

TEST(AbbreviateName, TheOperatorCharacters) {
  std::string operators;
  for (int byte = 0; byte < 256; ++byte) {
    if (IsOperatorCharacter(static_cast<uint8_t>(byte)))
      operators.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(operators, "&*+-/<=>^|~\xAD\xB2\xB3\xC2\xC3\xD6");
}

class ObjectNames : public ObjectStoreTest {};

// A named object shows its stored name; one without a record shows its first argument's,
// and one with neither the bullet.
TEST_F(ObjectNames, ANameComesFromTheRecordTheFirstArgumentOrTheBullet) {
  const CellId age = NamedObjectForTest("Age");
  EXPECT_EQ(NameOfObjectForTest(age), "Age");
  CellId node = kNoCell;
  ASSERT_TRUE(NewFunctionCallCell(40, &node));
  ASSERT_TRUE(SetFirstArgument(node, age));
  EXPECT_EQ(NameOfObjectForTest(node), "Age");
  EXPECT_EQ(NameOfObjectForTest(ObjectCellForTest()), kBullet);
  EXPECT_EQ(NameOfObjectForTest(kNoCell), kBullet);
  // A named object whose kind makes no name keeps an empty one.
  EXPECT_EQ(NameOfObjectForTest(NamedObjectForTest("")), "");
}

// A chain of first arguments that comes back to itself, as a damaged file may hold one,
// ends in the bullet.
TEST_F(ObjectNames, AFirstArgumentLoopEndsInTheBullet) {
  const CellId a = ObjectCellForTest();
  const CellId b = ObjectCellForTest();
  ASSERT_TRUE(AddProperty(a, kFirstArgumentKey, b));
  ASSERT_TRUE(AddProperty(b, kFirstArgumentKey, a));
  EXPECT_EQ(NameOfObjectForTest(a), kBullet);
}

class DisplayNames : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    v_ = NamedObjectForTest("v");
    w_ = NamedObjectForTest("w");
    inner_ = NamedObjectForTest("inner", kSocketWindowKind);
    outer_ = NamedObjectForTest("outer", kSocketWindowKind);
    ASSERT_TRUE(SetFirstArgument(inner_, v_));
    ASSERT_TRUE(SetFirstArgument(outer_, inner_));
    plot_ = ObjectCellForTest();
  }
  // The display name read while the plot draws.
  std::string DisplayName(CellId object) {
    EvaluationContextScope context(plot_, kDisplayContextKey);
    CountedString name;
    GetDisplayName(object, &name);
    return TextOf(name);
  }
  bool PlotReadsNameOf(CellId object) {
    for (int32_t link : IdsOfChainForTest(object, kNameLinkKey)) {
      DependencyLink record;
      if (ReadLink(link, &record) && record.dependent == plot_) return true;
    }
    return false;
  }

  CellId v_ = kNoCell, w_ = kNoCell, inner_ = kNoCell, outer_ = kNoCell, plot_ = kNoCell;
};

TEST_F(DisplayNames, ASocketOfASocketShowsTheObjectAtTheEnd) {
  EXPECT_EQ(DisplayName(outer_), "v");
  EXPECT_TRUE(PlotReadsNameOf(outer_));
  EXPECT_TRUE(PlotReadsNameOf(inner_));
  EXPECT_TRUE(PlotReadsNameOf(v_));
  // Another object dropped into the inner socket: the next read ends at it.
  ASSERT_TRUE(RelinkReference(inner_, w_, kFirstArgumentKey));
  EXPECT_EQ(DisplayName(outer_), "w");
  EXPECT_TRUE(PlotReadsNameOf(w_));
}

TEST_F(DisplayNames, AnEmptySocketShowsItsOwnName) {
  ASSERT_TRUE(UnlinkReference(inner_, kFirstArgumentKey));
  EXPECT_EQ(DisplayName(outer_), "inner");
  EXPECT_EQ(DisplayName(v_), "v");
}

// A chain that comes back to one of its sockets ends as at an empty socket.
TEST_F(DisplayNames, ASocketLoopShowsTheLastSocketReached) {
  ASSERT_TRUE(RelinkReference(inner_, outer_, kFirstArgumentKey));
  CellId final = kNoCell;
  EXPECT_FALSE(FollowLinkObjects(outer_, &final));
  const std::string shown = DisplayName(outer_);
  EXPECT_TRUE(shown == "inner" || shown == "outer") << shown;
}

// The short name is made once, abbreviated from the display name, and kept in -59 until a
// name it was made from changes.
TEST_F(DisplayNames, AShortNameIsKeptUntilANameItReadChanges) {
  int32_t record = -1;
  ASSERT_TRUE(GetNameRecordIndex(v_, &record));
  ASSERT_TRUE(SetPoolString(record, Counted("Sales Price")));
  CountedString shortName;
  GetObjectShortName(outer_, &shortName);
  EXPECT_EQ(TextOf(shortName), "SP");
  int32_t packed = 0;
  ASSERT_TRUE(GetProperty(outer_, kShortNameKey, &packed));
  EXPECT_EQ(packed, 'S' | 'P' << 8);
  // Read from the property: a renamed v without the change told still gives SP.
  ASSERT_TRUE(SetPoolString(record, Counted("Income")));
  GetObjectShortName(outer_, &shortName);
  EXPECT_EQ(TextOf(shortName), "SP");
  PropagateNameChange(v_);
  EXPECT_FALSE(HasProperty(outer_, kShortNameKey));
  GetObjectShortName(outer_, &shortName);
  EXPECT_EQ(TextOf(shortName), "Inc");
  // Four stored characters, and none.
  ASSERT_TRUE(SetProperty(outer_, kShortNameKey, 'A' | 'B' << 8 | 'C' << 16 | 'D' << 24));
  GetObjectShortName(outer_, &shortName);
  EXPECT_EQ(TextOf(shortName), "ABCD");
  ASSERT_TRUE(SetProperty(outer_, kShortNameKey, 0));
  GetObjectShortName(outer_, &shortName);
  EXPECT_EQ(TextOf(shortName), "");
  DropShortName(outer_);
  EXPECT_FALSE(HasProperty(outer_, kShortNameKey));
}

TEST_F(ObjectNames, TouchingStampsTheObjectAndItsContainerAndChangesTheDocument) {
  const CellId folder = NamedObjectForTest("Data");
  const CellId variable = NamedObjectForTest("Age");
  ASSERT_TRUE(AddProperty(variable, kContainerKey, folder));
  int32_t folderRecord = -1;
  int32_t variableRecord = -1;
  ASSERT_TRUE(GetNameRecordIndex(folder, &folderRecord));
  ASSERT_TRUE(GetNameRecordIndex(variable, &variableRecord));
  SetNameModified(folderRecord, 5);
  SetNameModified(variableRecord, 5);
  EXPECT_FALSE(GetDocumentState().changed);
  uint32_t before = 0;
  CurrentSeconds1904(&before);
  TouchObjectAndContainer(variable);
  EXPECT_GE(GetNameModified(variableRecord), before);
  EXPECT_GE(GetNameModified(folderRecord), before);
  EXPECT_TRUE(GetDocumentState().changed);
}

// ReturnNameText answers only inside a naming request.
TEST_F(ObjectNames, ANameAnswerOutsideARequestGoesNowhere) {
  ReturnNameText(Counted("stray"));
  ReturnListName(85, 2);
  EXPECT_EQ(NameOfObjectForTest(NamedObjectForTest("")), "");
}

}  // namespace
}  // namespace korvel
