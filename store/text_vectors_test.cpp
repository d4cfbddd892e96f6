/*
 * Tests the text vector operations by worked examples, by comparison with a list of strings and by
 * making allocations fail. EditsOn pairs edits of a vector with the same change to the list, and
 * two tests run through those pairs: one expects the results to agree, the other cuts off
 * allocations at successive points and expects either the finished edit or the old contents. The
 * rest cover random edit sequences, bad ranges, duplicates and damaged offsets.
 */
#include "store/text_vectors.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "testing/block_fixtures.h"
#include "testing/counted_text.h"

namespace korvel {
namespace {

using fixtures::Counted;
using fixtures::ItemsOf;
using fixtures::MakeBlock;
using fixtures::MakeTextVector;
using fixtures::ReadBlock;
using fixtures::TextOf;
using Items = std::vector<std::string>;

class TextVectors : public fixtures::BlockStoreTest {};

TEST_F(TextVectors, TheEditsOfTheExamples) {
  TextVector fresh;
  ASSERT_TRUE(NewTextVector(3, &fresh));
  EXPECT_EQ(ItemsOf(fresh), (Items{"", "", ""}));
  int32_t chars = -1;
  ASSERT_TRUE(TextVectorCharCount(fresh, &chars));
  EXPECT_EQ(chars, 0);

  TextVector v = MakeTextVector({"ab", "cd", "ef"});
  ASSERT_TRUE(SetTextVectorItem(&v, 1, Counted("xyz")));
  // "xyz" is one byte longer than "cd", so the last end moves from 6 to 7.
  EXPECT_EQ(ReadBlock<int32_t>(v.endOffsets), (std::vector<int32_t>{2, 5, 7}));

  TextVector w = MakeTextVector({"ab", "cd", "ef"});
  ASSERT_TRUE(DeleteTextVectorItems(&w, 0, 2));
  EXPECT_EQ(ItemsOf(w), (Items{"ef"}));
  // The four bytes of "ab" and "cd" are gone, so the end of "ef" drops from 6 to 2.
  EXPECT_EQ(ReadBlock<int32_t>(w.endOffsets), (std::vector<int32_t>{2}));
  ASSERT_TRUE(TextVectorCharCount(w, &chars));
  EXPECT_EQ(chars, 2);

  // Filled beforehand, so that an output left untouched would show up as "junk".
  CountedString item = Counted("junk");
  EXPECT_TRUE(GetTextVectorItem(w, -1, &item));
  EXPECT_EQ(TextOf(item), "");
  item = Counted("junk");
  EXPECT_TRUE(GetTextVectorItem(w, 1, &item));
  EXPECT_EQ(TextOf(item), "");
  // Reading outside the vector is an ordinary empty answer and must not post an error.
  EXPECT_FALSE(ErrorPending());
}

TEST_F(TextVectors, ReadingAnItemCutsItAt255BytesAndBoundsAreItsOffsets) {
  TextVector v = MakeTextVector({"a", std::string(300, 'q'), ""});
  CountedString item;
  ASSERT_TRUE(GetTextVectorItem(v, 1, &item));
  EXPECT_EQ(TextOf(item), std::string(255, 'q'));
  int32_t start = 0;
  int32_t end = 0;
  // The bounds are not cut: the item starts after "a" at 1 and runs for its full 300 bytes.
  ASSERT_TRUE(GetItemBounds(v, 1, &start, &end));
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 301);
  ASSERT_TRUE(GetItemStartOffset(v, 0, &start));
  EXPECT_EQ(start, 0);
  // Index 3 equals the count and gives the end of the whole text.
  ASSERT_TRUE(GetItemStartOffset(v, 3, &start));
  EXPECT_EQ(start, 301);
}

TEST_F(TextVectors, FindGivesTheFirstEqualItemAndComparesWholeItems) {
  TextVector v = MakeTextVector({"b", "a", "b", std::string(300, 'z')});
  int32_t found = -2;
  ASSERT_TRUE(FindTextVectorItem(v, Counted("b"), &found));
  // "b" also stands at index 2; the lower index must win.
  EXPECT_EQ(found, 0);
  ASSERT_TRUE(FindTextVectorItem(v, Counted("c"), &found));
  EXPECT_EQ(found, -1);
  // An item longer than a counted string never equals one, whatever its first 255 bytes.
  ASSERT_TRUE(FindTextVectorItem(v, Counted(std::string(255, 'z')), &found));
  EXPECT_EQ(found, -1);
}

// One edit applied to the vector and to the list model.
struct Edit {
  const char* name;
  // Must make the same change as model makes to the list, since the tests compare the two
  // afterwards.
  std::function<bool(TextVector*)> apply;
  std::function<void(Items*)> model;
};

// other is the model of otherVector, which the range edits insert.
std::vector<Edit> EditsOn(const Items& other, TextVector otherVector) {
  // The starting vector needs at least three items, because the fixed positions reach up to 3. The
  // captured otherVector is just a pair of block ids and a count, so the edits share its blocks;
  // insertion reads from a duplicate and leaves them reusable.
  return {
      {"set shorter", [](TextVector* v) { return SetTextVectorItem(v, 1, Counted("x")); },
       [](Items* m) { (*m)[1] = "x"; }},
      {"set longer", [](TextVector* v) { return SetTextVectorItem(v, 0, Counted("longer text")); },
       [](Items* m) { (*m)[0] = "longer text"; }},
      {"insert", [](TextVector* v) { return InsertTextVectorItem(Counted("new"), v, 2); },
       [](Items* m) { m->insert(m->begin() + 2, "new"); }},
      {"append", [](TextVector* v) { return AppendTextVectorItem(v, Counted("end")); },
       [](Items* m) { m->push_back("end"); }},
      {"insert empty", [](TextVector* v) { return InsertEmptyTextVectorItems(v, 1, 3); },
       [](Items* m) { m->insert(m->begin() + 1, 3, ""); }},
      {"delete", [](TextVector* v) { return DeleteTextVectorItems(v, 1, 3); },
       [](Items* m) { m->erase(m->begin() + 1, m->begin() + 3); }},
      {"replace range",
       [otherVector](TextVector* v) { return InsertTextVector(v, 0, 2, otherVector); },
       [other](Items* m) {
         m->erase(m->begin(), m->begin() + 2);
         m->insert(m->begin(), other.begin(), other.end());
       }},
      {"pure insertion",
       [otherVector](TextVector* v) { return InsertTextVector(v, 3, 3, otherVector); },
       [other](Items* m) { m->insert(m->begin() + 3, other.begin(), other.end()); }},
  };
}

TEST_F(TextVectors, EditsMatchAListModel) {
  // The 400-byte last item is longer than a counted string can hold, so the tail moved by an edit
  // is tested beyond that length. The empty item gives two equal end offsets.
  const Items start = {"alpha", "", "gamma", "delta", std::string(400, 'e')};
  for (const Edit& edit : EditsOn({"p", "", "qq"}, MakeTextVector({"p", "", "qq"}))) {
    // A fresh vector for each edit keeps a fault in one from spoiling the next.
    TextVector v = MakeTextVector(start);
    Items model = start;
    ASSERT_TRUE(edit.apply(&v)) << edit.name;
    edit.model(&model);
    EXPECT_EQ(ItemsOf(v), model) << edit.name;
    FreeTextVector(v);
  }
}

TEST_F(TextVectors, ARandomRunOfEditsMatchesAListModel) {
  std::mt19937 random(9);
  TextVector v = MakeTextVector({});
  Items model;
  for (int step = 0; step < 400; ++step) {
    const auto size = static_cast<int32_t>(model.size());
    // Lengths run from 0 to 5, so empty texts take part.
    const std::string text(random() % 6, static_cast<char>('a' + random() % 26));
    // The size itself is included, so insertions also happen at the very end.
    const auto at = static_cast<int32_t>(random() % (model.size() + 1));
    switch (random() % 5) {
      case 0:
        ASSERT_TRUE(InsertTextVectorItem(Counted(text), &v, at));
        model.insert(model.begin() + at, text);
        break;
      case 1:
        // Nothing to set, and at % size would divide by zero.
        if (size == 0) break;
        ASSERT_TRUE(SetTextVectorItem(&v, at % size, Counted(text)));
        model[static_cast<size_t>(at % size)] = text;
        break;
      case 2: {
        // at never exceeds size, so end is never below at. Empty ranges do occur and must change
        // nothing.
        const auto end = std::min(size, at + static_cast<int32_t>(random() % 3));
        ASSERT_TRUE(DeleteTextVectorItems(&v, at, end));
        model.erase(model.begin() + at, model.begin() + end);
        break;
      }
      case 3:
        ASSERT_TRUE(InsertEmptyTextVectorItems(&v, at, 2));
        model.insert(model.begin() + at, 2, "");
        break;
      default: {
        TextVector copy;
        const auto end = std::min(size, at + 2);
        // Leaves v alone; the comparison after the switch confirms that too.
        ASSERT_TRUE(CopyTextVectorRange(v, at, end, &copy));
        EXPECT_EQ(ItemsOf(copy), Items(model.begin() + at, model.begin() + end));
        FreeTextVector(copy);
      }
    }
    // Stops at the first difference, since later steps would only build on it.
    ASSERT_EQ(ItemsOf(v), model) << "step " << step;
  }
}

// Every edit, with every allocation from the k-th on failing: it either completes, or fails
// and leaves the vector as it was, readable in full.
TEST_F(TextVectors, AnEditThatFailsLeavesTheVectorAsItWas) {
  const Items start = {"alpha", "", "gamma", "delta", "epsilon"};
  for (const Edit& edit : EditsOn({"p", "", "qq"}, MakeTextVector({"p", "", "qq"}))) {
    bool completed = false;
    // k rises until the edit has enough allocations to complete, so each failing point before that
    // is visited in turn. The limit of 12 only keeps the loop finite.
    for (int32_t k = 0; !completed && k < 12; ++k) {
      TextVector v = MakeTextVector(start);
      Items model = start;
      // Set after the vector is built and cleared before it is read back, so that only the edit
      // itself meets the failures.
      FailAllocationsAfter(k);
      completed = edit.apply(&v);
      ClearAllocationFailures();
      if (completed) {
        // The model changes only on completion, so the comparison below demands the new contents
        // after success and the old ones after failure.
        edit.model(&model);
      } else {
        EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory) << edit.name << " " << k;
      }
      ClearError();
      EXPECT_EQ(ItemsOf(v), model) << edit.name << " with allocation " << k << " failing";
      FreeTextVector(v);
    }
    // Catches an edit that still fails at the last k, where the loop would otherwise end
    // unnoticed.
    EXPECT_TRUE(completed) << edit.name;
  }
}

TEST_F(TextVectors, RangesOutsideTheVectorFailWithoutAChange) {
  TextVector v = MakeTextVector({"a", "b"});
  // The end, 3, lies past the count of 2.
  EXPECT_FALSE(DeleteTextVectorItems(&v, 1, 3));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  ClearError();
  // Inserting at 2 would append; 3 is one too far.
  EXPECT_FALSE(InsertTextVectorItem(Counted("x"), &v, 3));
  ClearError();
  EXPECT_FALSE(InsertEmptyTextVectorItems(&v, 0, -1));
  ClearError();
  TextVector copy;
  EXPECT_FALSE(CopyTextVectorRange(v, -1, 1, &copy));
  ClearError();
  // Setting differs from the other edits: an index outside the vector succeeds and changes
  // nothing.
  EXPECT_TRUE(SetTextVectorItem(&v, 5, Counted("x")));
  EXPECT_EQ(ItemsOf(v), (Items{"a", "b"}));
}

TEST_F(TextVectors, DuplicatesAreIndependentAndDropTheExcessCharacters) {
  TextVector v = MakeTextVector({"abc", "defgh"});
  ASSERT_TRUE(SetTextVectorItem(&v, 1, Counted("d")));  // leaves 4 bytes of excess
  // Both structures name the same blocks until the next line gives copy its own.
  TextVector copy = v;
  ASSERT_TRUE(DuplicateTextVectorInPlace(&copy));
  EXPECT_NE(copy.characters, v.characters);
  // Only "abcd" is copied, although the original block still has its eight bytes.
  EXPECT_EQ(BlockSize(copy.characters), 4);
  ASSERT_TRUE(SetTextVectorItem(&copy, 0, Counted("z")));
  EXPECT_EQ(ItemsOf(v), (Items{"abc", "d"}));
  EXPECT_EQ(ItemsOf(copy), (Items{"z", "d"}));
}

TEST_F(TextVectors, TheCheckRefusesOffsetsThatFallOrLeaveTheCharacters) {
  TextVector good = MakeTextVector({"ab", "c"});
  EXPECT_TRUE(CheckTextVector(good));
  const struct {
    const char* name;
    std::vector<int32_t> ends;
  } cases[] = {{"falling", {2, 1}}, {"past the characters", {2, 4}}, {"negative", {-1, 3}}};
  // With three characters, the ends must lie between 0 and 3 and not fall. Each case breaks one of
  // these conditions.
  for (const auto& c : cases) {
    TextVector bad{MakeBlock<uint8_t>({'a', 'b', 'c'}), MakeBlock(c.ends), 2};
    EXPECT_FALSE(CheckTextVector(bad)) << c.name;
    EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
    ClearError();
  }
  // A count of 2 with a single end offset is refused before any offset is read.
  TextVector tooFew{MakeBlock<uint8_t>({'a'}), MakeBlock<int32_t>({1}), 2};
  EXPECT_FALSE(CheckTextVector(tooFew));
}

}  // namespace
}  // namespace korvel
