// Case operations on a relation object: the index vector, the clipboard and undo lists and
// the case-state words against a model that keeps each case as one (index, word) pair, so
// that the two rule tables are checked against one list of cases that cannot fall apart.

#include "desktop/case_operation_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/relation_finding_variables.h"
#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/shared_helpers.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/damage_flags.h"
#include "store/case_state_blocks.h"
#include "store/cell_constructors.h"
#include "store/property_table.h"
#include "store/relation_case_records.h"
#include "store/relation_finding.h"
#include "store/variable_relations.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using Case = std::pair<int32_t, uint16_t>;  // index in the saved relation, state word
using Cases = std::vector<Case>;

// Runs the case-edit codes on stored relation objects and compares the resulting blocks with
// expected lists. The random test makes the same marks, range, codes and commits on an object and
// on Model, and ExpectAgrees compares the two after each step. Two tests follow short edit
// sequences by hand, through the index vector and through the commit. The last two make
// allocations fail or damage the records, and require a refused edit to leave the stored state as
// it was. This array drives both the random and the allocation test, so a code missing from it is
// tried by neither.
constexpr std::array<int32_t, 20> kCodes = {3,  -5,  -4, 4,   -7,  -6,  5,   -9,  -8,  -10,
                                            6,  -11, -2, -15, -14, -12, -18, -19, -20, -21};

// The rule tables as one list of cases: every code moves whole cases, index and word together.
struct Model {
  Cases cases;
  // No value means that no list exists, which is not the same as an empty list: the stored block
  // must then be absent too.
  std::optional<Cases> clip;
  std::optional<Cases> undo;
  // Set by the first code that changes case data and cleared by Commit. It decides whether the
  // object must have an index vector and a saved relation.
  bool pending = false;
  int32_t start = 0;
  int32_t end = 0;
  // Only a starting value; the random test replaces it with DefaultCaseWord().
  uint16_t defaultWord = 0x04FF;

  static bool Selected(const Case& c) { return (c.second & kCaseSelectedBit) != 0; }
  Cases Range() const { return Cases(cases.begin() + start, cases.begin() + end); }
  // Asks for begin() again after the erase, which invalidates iterators. start and end are left
  // for each code to set.
  void Replace(const Cases& by) {
    cases.erase(cases.begin() + start, cases.begin() + end);
    cases.insert(cases.begin() + start, by.begin(), by.end());
  }
  // Works on its own copy of the list, so callers have to assign the result.
  static Cases Unselected(Cases list) {
    for (Case& c : list) c.second = static_cast<uint16_t>(c.second & ~kCaseSelectedBit);
    return list;
  }
  // Splits the cases in order into taken and kept ones, and closes the range at the first taken
  // position, or at the case count when none is selected. Codes -20 and -21 drop the returned list
  // and call this for the removal and the new range alone.
  Cases TakeSelected() {
    Cases taken;
    Cases kept;
    int32_t first = static_cast<int32_t>(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
      if (Selected(cases[i])) {
        first = std::min(first, static_cast<int32_t>(i));
        taken.push_back(cases[i]);
      } else {
        kept.push_back(cases[i]);
      }
    }
    cases = kept;
    start = first;
    end = first;
    return taken;
  }
  static int32_t Size(const std::optional<Cases>& list) {
    return list ? static_cast<int32_t>(list->size()) : 0;
  }

  void Apply(int32_t code, int32_t newCases) {
    // Depends on the code, not on what it moves: cutting an empty range still counts as an edit.
    if (!CaseOperationKeepsCaseData(code)) pending = true;
    const Cases none;
    switch (code) {
      case 3: case -5: undo = clip; clip = Range(); Replace(none); end = start; break;
      // Size(clip) is read before clip takes over the undo list, since the range must cover the
      // cases just put back.
      case -4: Replace(clip.value_or(none)); end = start + Size(clip); clip = undo; undo.reset(); break;
      case 4: case -7: undo = clip; clip = Range(); break;
      case -6: clip = undo; undo.reset(); break;
      case 5: case -9:
        undo = Range();
        if (clip) clip = Unselected(*clip);
        Replace(clip.value_or(none));
        start += Size(clip);
        end = start;
        break;
      case -8: case -10: Replace(undo.value_or(none)); end = start + Size(undo); break;
      case 6: case -11: undo = Range(); Replace(none); end = start; break;
      case -2: case -15: undo = Range(); Replace({{-1, defaultWord}}); end = start + 1; break;
      case -14: {
        // Copied out, because undo is overwritten before old goes into the cases.
        const Cases old = undo.value_or(none);
        undo = Range();
        Replace(old);
        end = start + static_cast<int32_t>(old.size());
        break;
      }
      // Makes unattached cases with index -1. There is no guard against a negative count, because
      // the random test passes 0 to 3.
      case -12: clip = Cases(static_cast<size_t>(newCases), {-1, defaultWord}); break;
      case -18: undo.reset(); clip = TakeSelected(); break;
      case -19:
        undo.reset();
        // Creates an empty list first, so that copying with nothing selected gives an empty
        // clipboard and not a missing one.
        clip.emplace();
        for (const Case& c : cases) if (Selected(c)) clip->push_back(c);
        break;
      case -20: {
        undo.reset();
        TakeSelected();
        if (clip) clip = Unselected(*clip);
        const Cases pasted = clip.value_or(none);
        // start was set by TakeSelected to the first removed position, so the paste fills the gap
        // that the selection left.
        cases.insert(cases.begin() + start, pasted.begin(), pasted.end());
        start += static_cast<int32_t>(pasted.size());
        end = start;
        break;
      }
      case -21: TakeSelected(); break;
      default: break;
    }
  }

  // The commit: every clipboard or undo case keeps its index when the cases still hold it (as
  // its position now), else -1; the cases are their own indices again.
  void Commit() {
    // Looks up each listed case by its old index. If the cases hold {0, 3, 4}, a clipboard of {1,
    // 4} becomes {-1, 2}: case 1 is gone and case 4 now stands at position 2. A case present twice
    // resolves to its first position.
    auto rebase = [&](std::optional<Cases>& list) {
      if (!list) return;
      for (Case& c : *list) {
        // The test for c.first >= 0 keeps a new case, marked -1, from matching another new case.
        auto at = std::find_if(cases.begin(), cases.end(),
                               [&](const Case& k) { return c.first >= 0 && k.first == c.first; });
        c.first = at == cases.end() ? -1 : static_cast<int32_t>(at - cases.begin());
      }
    };
    // Both lists are rebased before the loop below renumbers the cases, as the lookup needs the
    // old indices.
    rebase(clip);
    rebase(undo);
    for (size_t i = 0; i < cases.size(); ++i) cases[i].first = static_cast<int32_t>(i);
    pending = false;
  }
};

// Copies the elements out, so that the block is locked only during the call. A block that cannot
// be locked fails the test and also yields no value; the failure is what tells it apart from
// kNoBlock.
template <typename T>
std::optional<std::vector<T>> ListOf(BlockId block) {
  if (block == kNoBlock) return std::nullopt;
  LockedBlock locked(block, LockedBlock::Access::Read);
  EXPECT_TRUE(locked.ok());
  if (!locked.ok()) return std::nullopt;
  const std::span<const T> items = ElementsOf<const T>(locked.bytes());
  return std::vector<T>(items.begin(), items.end());
}

// Takes the index half of each pair and WordsOf the word half, so both stored lists are checked
// against the same cases.
std::optional<std::vector<int32_t>> IndicesOf(const std::optional<Cases>& list) {
  if (!list) return std::nullopt;
  std::vector<int32_t> out;
  for (const Case& c : *list) out.push_back(c.first);
  return out;
}

std::optional<std::vector<uint16_t>> WordsOf(const std::optional<Cases>& list) {
  if (!list) return std::nullopt;
  std::vector<uint16_t> out;
  for (const Case& c : *list) out.push_back(c.second);
  return out;
}

class CaseOperations : public ObjectStoreTest {
 protected:
  static CellId NewRelationObject(int32_t count) { return RelationObjectForTest(count); }
  // Looked up anew on each call, because the first edit gives the object another relation cell and
  // an id kept from before would name the saved one.
  static CellId Relation(CellId object) {
    CellId relation = kNoCell;
    EXPECT_TRUE(RelationCellOf(object, &relation));
    return relation;
  }
  static RelationCaseRecord Cases(CellId object) {
    RelationCaseRecord record;
    int32_t count = 0;
    EXPECT_TRUE(ReadRelationCaseRecord(Relation(object), &count, &record));
    return record;
  }
  // Returns a copy of the record. Changing its fields does not alter the store, but the block ids
  // in it still refer to the live blocks.
  static CaseEditRecord Edit(CellId object) {
    CaseEditRecord record;
    BlockId block = kNoBlock;
    EXPECT_TRUE(ReadCaseEditRecord(object, &block, &record));
    return record;
  }
  // Replaces only the two selection fields and writes the rest back as read. A failed assertion
  // leaves this helper, not the test that called it.
  static void SetRange(CellId object, int32_t start, int32_t end) {
    RelationCaseRecord record = Cases(object);
    record.selectionStart = start;
    record.selectionEnd = end;
    ASSERT_TRUE(WriteRelationCaseRecord(Relation(object), record));
  }
  // An absent vector and an empty one look alike here, so tests that care about the difference
  // compare caseIndexVector with kNoBlock.
  static std::vector<int32_t> Vector(CellId object) {
    return ListOf<int32_t>(Edit(object).caseIndexVector).value_or(std::vector<int32_t>{});
  }

  // Everything a case operation may change, byte for byte.
  static std::vector<std::vector<uint8_t>> Snapshot(CellId object) {
    const CellId relation = Relation(object);
    std::vector<std::vector<uint8_t>> parts;
    auto bytes = [&](BlockId block) {
      // An absent block is recorded as one marker byte and an empty block as no bytes, so a change
      // from one to the other shows.
      parts.push_back(ListOf<uint8_t>(block).value_or(std::vector<uint8_t>{0xEE}));
    };
    BlockId editBlock = kNoBlock;
    BlockId caseBlock = kNoBlock;
    GetProperty(object, -63, &editBlock);
    GetProperty(relation, kCaseFlagRecordKey, &caseBlock);
    bytes(editBlock);
    bytes(caseBlock);
    const CaseEditRecord edit = Edit(object);
    for (BlockId block : {edit.clipboardIndices, edit.undoIndices, edit.clipboardWords,
                          edit.undoWords, edit.caseIndexVector, Cases(object).states}) {
      bytes(block);
    }
    // The low byte of each number is enough to show a single case or reference too many after a
    // failed edit.
    parts.push_back({static_cast<uint8_t>(relation), static_cast<uint8_t>(RelationCaseCount(relation)),
                     static_cast<uint8_t>(GetCellRefCount(relation))});
    return parts;
  }
};

// Reads both records afresh and compares every list, the range and the count with the model.
void ExpectAgrees(CellId object, const Model& model, CellId relation, const char* where) {
  SCOPED_TRACE(where);
  RelationCaseRecord cases;
  int32_t count = 0;
  ASSERT_TRUE(ReadRelationCaseRecord(relation, &count, &cases));
  BlockId block = kNoBlock;
  CaseEditRecord edit;
  ASSERT_TRUE(ReadCaseEditRecord(object, &block, &edit));
  const std::optional<Cases> all(model.cases);
  EXPECT_EQ(count, static_cast<int32_t>(model.cases.size()));
  EXPECT_EQ(ListOf<uint16_t>(cases.states), WordsOf(all));
  EXPECT_EQ(cases.selectionStart, model.start);
  EXPECT_EQ(cases.selectionEnd, model.end);
  // The index vector must exist exactly while edits are pending, and the saved relation checked
  // below follows the same rule.
  EXPECT_EQ(ListOf<int32_t>(edit.caseIndexVector),
            model.pending ? IndicesOf(all) : std::nullopt);
  EXPECT_EQ(edit.savedRelation != kNoCell, model.pending);
  EXPECT_EQ(ListOf<int32_t>(edit.clipboardIndices), IndicesOf(model.clip));
  EXPECT_EQ(ListOf<uint16_t>(edit.clipboardWords), WordsOf(model.clip));
  EXPECT_EQ(ListOf<int32_t>(edit.undoIndices), IndicesOf(model.undo));
  EXPECT_EQ(ListOf<uint16_t>(edit.undoWords), WordsOf(model.undo));
}

TEST_F(CaseOperations, SeededRandomRunsOfEveryCodeAgreeWithTheModel) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    // A fixed seed gives the same sequence on each run, so the seed and step in a failure message
    // are enough to repeat it.
    std::mt19937 random(seed);
    // Gives 0 to 40 cases, so that relations without any case are tried too.
    const auto n = static_cast<int32_t>(random() % 41);
    const CellId object = NewRelationObject(n);
    Model model;
    model.defaultWord = DefaultCaseWord();
    for (int32_t i = 0; i < n; ++i) model.cases.push_back({i, model.defaultWord});
    for (int step = 0; step < 60; ++step) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
      const CellId relation = Relation(object);
      // A window marks cases: some words gain or lose their selected bit, and a range.
      RelationCaseRecord record = Cases(object);
      {
        // The enclosing scope releases the write lock before the range is stored and the edit uses
        // the same words.
        LockedBlock words(record.states, LockedBlock::Access::Write);
        ASSERT_TRUE(words.ok());
        std::span<uint16_t> states = ElementsOf<uint16_t>(words.bytes());
        for (size_t i = 0; i < states.size(); ++i) {
          if (random() % 4 == 0) {
            // Flips the bit in about a quarter of the words, and the next line gives the model the
            // same word.
            states[i] = static_cast<uint16_t>(states[i] ^ kCaseSelectedBit);
            model.cases[i].second = states[i];
          }
        }
      }
      const auto count = static_cast<int32_t>(model.cases.size());
      model.start = static_cast<int32_t>(random() % (count + 1));
      // Both ends can reach the count, so empty ranges and ranges at the very end occur. With 3
      // cases and start 3, the remainder by 1 is 0 and end is 3 as well.
      model.end = model.start + static_cast<int32_t>(random() % (count - model.start + 1));
      SetRange(object, model.start, model.end);
      if (random() % 10 == 0) {
        ASSERT_TRUE(CommitRelationEditsIfAny(object));
        // With no edit pending the call must still succeed and change nothing, so the model is
        // left alone.
        if (model.pending) model.Commit();
        ExpectAgrees(object, model, Relation(object), "commit");
        continue;
      }
      const int32_t code = kCodes[random() % kCodes.size()];
      const auto newCases = static_cast<int32_t>(random() % 4);
      SCOPED_TRACE(testing::Message() << "code " << code);
      // Worked out before the model applies the code, which would already have set pending.
      const bool firstEdit = !model.pending && !CaseOperationKeepsCaseData(code);
      // Taken after the marks were flipped, since the saved relation must keep the words as they
      // stood just before the edit.
      const std::vector<uint8_t> before = ListOf<uint8_t>(record.states).value();
      ASSERT_TRUE(ApplyCaseEdit(object, code, newCases));
      ASSERT_FALSE(ErrorPending());
      // The record is written beside its words: nothing is taken for damage and repaired.
      ASSERT_FALSE(GetDamageFlags().damaged);
      model.Apply(code, newCases);
      ExpectAgrees(object, model, Relation(object), "operation");
      if (firstEdit) {
        // The saved relation is the cell as it was: its words and count untouched.
        const CellId saved = Edit(object).savedRelation;
        // The object moves on to a new relation cell, and the old cell itself becomes the saved
        // one.
        EXPECT_EQ(saved, relation);
        EXPECT_NE(Relation(object), relation);
        RelationCaseRecord savedCases;
        int32_t savedCount = 0;
        ASSERT_TRUE(ReadRelationCaseRecord(saved, &savedCount, &savedCases));
        EXPECT_EQ(savedCount, count);
        EXPECT_EQ(ListOf<uint8_t>(savedCases.states).value(), before);
      }
      // Stops at the first disagreement, as later steps would start from states that already
      // differ.
      if (testing::Test::HasFailure()) return;
    }
  }
}

TEST_F(CaseOperations, CutAndPasteMoveIndicesAsTheCasesMove) {
  const CellId object = NewRelationObject(5);
  // Copy with no edit pending leaves the vector unset; its clipboard is the case numbers.
  SetRange(object, 1, 3);
  ASSERT_TRUE(ApplyCaseEdit(object, 4));
  EXPECT_EQ(Edit(object).caseIndexVector, kNoBlock);
  EXPECT_EQ(ListOf<int32_t>(Edit(object).clipboardIndices), (std::vector<int32_t>{1, 2}));
  SetRange(object, 2, 4);
  // Takes positions 2 and 3 out of {0, 1, 2, 3, 4}. This is the first edit that changes cases, so
  // the index vector appears here.
  ASSERT_TRUE(ApplyCaseEdit(object, 3));
  EXPECT_EQ(Vector(object), (std::vector<int32_t>{0, 1, 4}));
  EXPECT_EQ(ListOf<int32_t>(Edit(object).clipboardIndices), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(RelationCaseCount(Relation(object)), 3);
  // Copy leaves the vector alone while edits are pending too; its undo gives the cut back.
  SetRange(object, 0, 1);
  ASSERT_TRUE(ApplyCaseEdit(object, 4));
  EXPECT_EQ(Vector(object), (std::vector<int32_t>{0, 1, 4}));
  // The copy of case 0 pushed the cut cases {2, 3} into the undo list; this code makes them the
  // clipboard again for the paste below.
  ASSERT_TRUE(ApplyCaseEdit(object, -6));
  // An empty range at the end of the three remaining cases makes the paste a pure insertion.
  SetRange(object, 3, 3);
  ASSERT_TRUE(ApplyCaseEdit(object, 5));
  EXPECT_EQ(Vector(object), (std::vector<int32_t>{0, 1, 4, 2, 3}));
  // Typing at the end makes a new case, index -1.
  SetRange(object, 5, 5);
  ASSERT_TRUE(ApplyCaseEdit(object, -2));
  EXPECT_EQ(Vector(object), (std::vector<int32_t>{0, 1, 4, 2, 3, -1}));
  EXPECT_EQ(RelationCaseCount(Relation(object)), 6);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(CaseOperations, TheCommitRebasesClipboardIndicesOntoTheCasesAsTheyAreNow) {
  const CellId object = NewRelationObject(5);
  SetRange(object, 1, 2);
  ASSERT_TRUE(ApplyCaseEdit(object, 4));  // copy case 1: clipboard {1}
  SetRange(object, 0, 2);
  ASSERT_TRUE(ApplyCaseEdit(object, 3));  // cut cases 0-1: clipboard {0, 1}, undo {1}
  // Any nonzero state would serve; the commit must bring it back to 0, which is checked below.
  SetEditState(3);
  ASSERT_TRUE(CommitRelationEditsIfAny(object));
  // Both were cut: no case of the committed relation is theirs.
  EXPECT_EQ(ListOf<int32_t>(Edit(object).clipboardIndices), (std::vector<int32_t>{-1, -1}));
  EXPECT_EQ(ListOf<int32_t>(Edit(object).undoIndices), (std::vector<int32_t>{-1}));
  EXPECT_EQ(Edit(object).caseIndexVector, kNoBlock);
  EXPECT_EQ(Edit(object).savedRelation, kNoCell);
  EXPECT_EQ(GetEditState(), 0);
  // A case that stays keeps its place: copy case 2 of {2, 3, 4}, cut case 0, commit.
  SetRange(object, 2, 3);
  ASSERT_TRUE(ApplyCaseEdit(object, 4));
  SetRange(object, 0, 1);
  // Code 6 puts the removed case in the undo list and leaves the clipboard alone; code 3 would
  // replace the clipboard this test is about. The copied case moves from position 2 to 1, the
  // index expected after the commit.
  ASSERT_TRUE(ApplyCaseEdit(object, 6));
  ASSERT_TRUE(CommitRelationEditsIfAny(object));
  EXPECT_EQ(ListOf<int32_t>(Edit(object).clipboardIndices), (std::vector<int32_t>{1}));
}

TEST_F(CaseOperations, AFailureAtAnyAllocationChangesNothingAndPosts710) {
  for (const int32_t code : kCodes) {
    // Both states are tried because the first data-changing edit must also set up the index vector
    // and the saved relation, while a later edit finds them in place.
    for (const bool pending : {false, true}) {
      const CellId object = NewRelationObject(6);
      if (pending) {
        SetRange(object, 1, 3);
        ASSERT_TRUE(ApplyCaseEdit(object, 3));
      }
      // The earlier cut leaves 4 of the 6 cases, so this range is valid in both states.
      SetRange(object, 1, 3);
      {
        RelationCaseRecord record = Cases(object);
        ASSERT_TRUE(WriteBlockWord(record.states, 2, 0x05FF));
      }
      bool succeeded = false;
      // Allows one more allocation on each round until the edit succeeds, so that each allocation
      // it needs has been the failing one. The limit of 20 ends the loop for an edit that does not
      // succeed, and the check after the loop reports it.
      for (int32_t allowed = 0; !succeeded && allowed < 20; ++allowed) {
        SCOPED_TRACE(testing::Message() << "code " << code << " pending " << pending
                                        << " allocations " << allowed);
        // Taken before the failures are switched on, and compared after they are switched off, so
        // that reading the state is not disturbed.
        const auto before = Snapshot(object);
        FailAllocationsAfter(allowed);
        // The last argument, 2, matters to code -12 alone, which makes that many new cases.
        succeeded = ApplyCaseEdit(object, code, 2);
        ClearAllocationFailures();
        if (succeeded) break;
        EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
        ClearError();
        EXPECT_EQ(Snapshot(object), before);
      }
      EXPECT_TRUE(succeeded) << "code " << code;
    }
  }
}

TEST_F(CaseOperations, RecordsThatDoNotDescribeTheCasesAreRefusedWith712) {
  struct Damage {
    const char* what;
    void (*apply)(CellId object, CaseEditRecord* edit, RelationCaseRecord* cases);
  };
  const std::array<Damage, 4> damages{{
      {"a range past the cases",
       [](CellId, CaseEditRecord*, RelationCaseRecord* cases) { cases->selectionEnd = 9; }},
      {"an end before the start",
       [](CellId, CaseEditRecord*, RelationCaseRecord* cases) {
         // Each value on its own lies within the 3 cases the object has by then; only their order
         // is wrong.
         cases->selectionStart = 3;
         cases->selectionEnd = 2;
       }},
      {"an index vector short of a case",
       [](CellId, CaseEditRecord* edit, RelationCaseRecord*) {
         // Leaves two 4-byte indices where the edit below has left three cases.
         ASSERT_TRUE(ResizeBlock(edit->caseIndexVector, 4 * 2));
       }},
      {"clipboard indices and words of other lengths",
       [](CellId, CaseEditRecord* edit, RelationCaseRecord*) {
         // Leaves one 2-byte word beside the two clipboard indices of the copied cases.
         ASSERT_TRUE(ResizeBlock(edit->clipboardWords, 2));
       }},
  }};
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    const CellId object = NewRelationObject(4);
    SetRange(object, 0, 2);
    ASSERT_TRUE(ApplyCaseEdit(object, 4));
    // Replaces the two copied cases with one new case, leaving 3, and makes the edit pending, so
    // that there is an index vector to damage.
    ASSERT_TRUE(ApplyCaseEdit(object, -15));
    CaseEditRecord edit = Edit(object);
    RelationCaseRecord cases = Cases(object);
    damage.apply(object, &edit, &cases);
    // Stores the damage made in the case record. The two resizes act on the blocks directly, so
    // the edit record needs no writing back.
    ASSERT_TRUE(WriteRelationCaseRecord(Relation(object), cases));
    // Taken after the damage: the refused edit must leave the records as it found them, not repair
    // them.
    const auto before = Snapshot(object);
    // Pasting reads the range, the index vector and both clipboard lists, so this one code meets
    // all four kinds of damage.
    EXPECT_FALSE(ApplyCaseEdit(object, 5));
    EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
    ClearError();
    EXPECT_EQ(Snapshot(object), before);
  }
}

}  // namespace
}  // namespace korvel
