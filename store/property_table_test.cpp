/*
 * Exercises per-object property chains, the shared entry table behind them and the separate list
 * of runtime attributes. An add links an entry at the head of an object's chain, so the tests read
 * chain order and entry indexes as evidence of how entries are taken, freed and reused. The
 * helpers reach past the public calls into the table's raw bytes, which lets tests write damaged
 * next indexes and check that walks stop with an error posted. Errors and damage flags are shared
 * state that outlasts a call, so a test that provokes one clears it before the next check that
 * depends on it. The key tests compare the class and layout lookups with lists written out here.
 */
#include "store/property_table.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "store/cell_constructors.h"
#include "store/cell_space.h"
#include "store/damage_flags.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using Pairs = std::vector<std::pair<int, int>>;

// Lets loops and tables count in plain int and convert in one place.
PropertyKey Key(int key) { return static_cast<PropertyKey>(key); }

class Properties : public ObjectStoreTest {
 protected:
  // Uses EXPECT rather than ASSERT because a failing ASSERT returns without a value, which only a
  // void function can do. If the cell cannot be made, the test is marked failed but goes on with
  // whatever id is left in object.
  static CellId Object() {
    CellId object = kNoCell;
    EXPECT_TRUE(NewObjectCell(&object));
    return object;
  }
  // A live view of the stored entries, so writing through it changes the table itself. Fetch it
  // again after an add rather than keeping it: an add may grow the table and leave an older span
  // pointing at the wrong memory.
  static std::span<PropertyEntry> Table() {
    const std::span<uint8_t> bytes = MemHandleBytes(GetPropertyTableState().KVproptab);
    return {reinterpret_cast<PropertyEntry*>(bytes.data()), bytes.size() / sizeof(PropertyEntry)};
  }
  // The chain's (key, value) pairs from the head.
  static Pairs Chain(CellId object) {
    Pairs chain;
    // The visitor captures nothing, so it reaches its result through the static list instead of
    // the local one.
    MapPropertyValues(object, [](CellId, PropertyKey key, int32_t* value) {
      Collected().emplace_back(key, *value);
    });
    // The local vector is still empty here, so the swap both takes the result and empties the
    // static list for the next call.
    chain.swap(Collected());
    return chain;
  }
  static Pairs& Collected() {
    static Pairs collected;
    return collected;
  }
};

TEST_F(Properties, ANewerEntryShadowsAnOlderOneUntilItIsRemoved) {
  // The chain grows at its head: after the three adds it reads -5:11, -18:20, -5:10. A lookup
  // stops at the first match, and a removal unlinks only that match, so the older value 10 shows
  // again until a second removal.
  const CellId object = Object();
  ASSERT_TRUE(AddProperty(object, -5, 10));
  ASSERT_TRUE(AddProperty(object, -18, 20));
  ASSERT_TRUE(AddProperty(object, -5, 11));
  int32_t value = 0;
  ASSERT_TRUE(GetProperty(object, -5, &value));
  EXPECT_EQ(value, 11);
  EXPECT_EQ(Chain(object), (Pairs{{-5, 11}, {-18, 20}, {-5, 10}}));
  EXPECT_TRUE(RemoveProperty(object, -5));
  EXPECT_EQ(GetPropertyOr(object, -5, 0), 10);
  EXPECT_TRUE(RemoveProperty(object, -5));
  EXPECT_FALSE(HasProperty(object, -5));
  // The fallback is 77 rather than 0 so that a missing key cannot be confused with a stored or
  // zeroed value.
  EXPECT_EQ(GetPropertyOr(object, -5, 77), 77);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(Properties, SetPropertyReplacesTheFirstEntryOrAddsOne) {
  // The first set finds no -4 and adds 1; the add puts 2 in front; the second set overwrites that
  // 2 in place. A set that always added would leave three entries.
  const CellId object = Object();
  ASSERT_TRUE(SetProperty(object, -4, 1));
  ASSERT_TRUE(AddProperty(object, -4, 2));
  ASSERT_TRUE(SetProperty(object, -4, 3));
  EXPECT_EQ(Chain(object), (Pairs{{-4, 3}, {-4, 1}}));
}

TEST_F(Properties, RemovingAKeyThatIsNotThereChangesNothing) {
  const CellId object = Object();
  ASSERT_TRUE(AddProperty(object, -4, 1));
  // The free count would rise if the failed removal gave back an entry it had not matched.
  const int32_t freeBefore = FreePropertyEntryCount();
  EXPECT_FALSE(RemoveProperty(object, -5));
  EXPECT_EQ(FreePropertyEntryCount(), freeBefore);
  EXPECT_EQ(Chain(object), (Pairs{{-4, 1}}));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(Properties, RemovingAnEntryInTheMiddleKeepsTheRestOfTheChain) {
  const CellId object = Object();
  // Each value equals its key, and the head ends up at -4. Removing -2 must therefore make the
  // entry of -3 point at the entry of -1.
  for (int key = -1; key >= -4; --key) ASSERT_TRUE(AddProperty(object, Key(key), key));
  EXPECT_TRUE(RemoveProperty(object, -2));
  EXPECT_EQ(Chain(object), (Pairs{{-4, -4}, {-3, -3}, {-1, -1}}));
}

// Growth by count / 4 + 20: 0, 20, 45, 76; the new entries come first, in ascending order.
TEST_F(Properties, TheTableGrowsByAQuarterPlusTwenty) {
  const CellId object = Object();
  EXPECT_EQ(GetPropertyTableState().allocprop, 0);
  std::vector<int32_t> heads;
  for (int i = 0; i < 46; ++i) {
    ASSERT_TRUE(AddProperty(object, -5, i));
    heads.push_back(GetPropertyChainHead(object));
    if (i == 0) {
      EXPECT_EQ(GetPropertyTableState().allocprop, 20);
    }
    // The 21st add finds all 20 entries taken, so the table grows to 20 + 20 / 4 + 20 = 45.
    if (i == 20) {
      EXPECT_EQ(GetPropertyTableState().allocprop, 45);
    }
  }
  // The 46th add overflows 45 entries: 45 / 4 rounds down to 11, giving 45 + 11 + 20 = 76.
  EXPECT_EQ(GetPropertyTableState().allocprop, 76);
  // The head after each add is the index just handed out, so this shows that indexes stay in
  // ascending order across both growths.
  for (int i = 0; i < 46; ++i) EXPECT_EQ(heads[static_cast<size_t>(i)], i);
  EXPECT_EQ(FreePropertyEntryCount(), 76 - 46);
}

TEST_F(Properties, FreedEntriesAreReusedFirst) {
  const CellId object = Object();
  for (int key = -1; key >= -5; --key) ASSERT_TRUE(AddProperty(object, Key(key), 0));
  ASSERT_TRUE(RemoveProperty(object, -2));  // entry 1
  ASSERT_TRUE(RemoveProperty(object, -4));  // entry 3
  ASSERT_TRUE(AddProperty(object, -6, 0));
  // The free list is last in, first out: entry 3 was freed after entry 1, so it is handed out
  // first and entry 1 follows.
  EXPECT_EQ(GetPropertyChainHead(object), 3);
  ASSERT_TRUE(AddProperty(object, -7, 0));
  EXPECT_EQ(GetPropertyChainHead(object), 1);
}

TEST_F(Properties, RemoveAllPropertiesFreesTheWholeChain) {
  const CellId object = Object();
  const CellId other = Object();
  // Thirty entries here and one on the other object force the table from 20 to 45, so the sweep
  // below sees both returned entries and ones that were never used.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(AddProperty(object, -5, i));
  ASSERT_TRUE(AddProperty(other, -4, 9));
  RemoveAllProperties(object);
  EXPECT_EQ(FreePropertyEntryCount(), GetPropertyTableState().allocprop - 1);
  EXPECT_EQ(GetPropertyOr(other, -4, 0), 9);
  for (const PropertyEntry& entry : Table()) {
    // Key 0 marks a free entry, and a free entry's value must be -1 so that no old id or number
    // remains in it.
    if (entry.key == 0) {
      EXPECT_EQ(entry.value, -1);
    }
  }
}

TEST_F(Properties, MovedEntriesEndInReverseOrderOnTheOtherChain) {
  const CellId from = Object();
  const CellId to = Object();
  ASSERT_TRUE(AddProperty(to, -1, 100));
  // The source chain reads -6, -5, -4, -3, -2 from its head, with values 6 down to 2. The walk
  // meets -6 first and pushes each moved entry onto the head of the target, so -2 ends up in front
  // and the old -1 stays last.
  for (int key = -2; key >= -6; --key) ASSERT_TRUE(AddProperty(from, Key(key), -key));
  // Moves the even keys and doubles the value of every entry it looks at.
  MovePropertiesWhere(from, to, [](CellId, PropertyKey key, int32_t* value) {
    *value *= 2;
    // The remainder of a negative even number is 0 in C++, so this test also works for negative
    // keys.
    return key % 2 == 0;
  });
  EXPECT_EQ(Chain(from), (Pairs{{-5, 10}, {-3, 6}}));
  EXPECT_EQ(Chain(to), (Pairs{{-2, 4}, {-4, 8}, {-6, 12}, {-1, 100}}));
}

TEST_F(Properties, OnlyObjectsHaveProperties) {
  CellId number = kNoCell;
  const double value = 2.5;
  ASSERT_TRUE(NewNumberCell(&value, &number));
  // Reading from a cell that cannot hold properties gives the fallback quietly, while adding to
  // one is an error.
  EXPECT_FALSE(GetPropertyOr(number, -5, 0));
  EXPECT_FALSE(ErrorPending());
  EXPECT_FALSE(AddProperty(number, -5, 1));
  EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
  // The refused add must not have written a chain head over the number's own data.
  EXPECT_EQ(GetCellNumber(number), 2.5);
  ClearError();
  EXPECT_FALSE(AddProperty(kNoCell, -5, 1));
  EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
}

TEST_F(Properties, KeysOutsideTheKeyRangeAreRefused) {
  const CellId object = Object();
  // Only the key range is checked, from -169 to -1: other tests add keys such as -7 that have no
  // storage class. Key 0 in particular must be refused, since an entry holding it would count as
  // free.
  for (PropertyKey key : {PropertyKey{0}, PropertyKey{3}, PropertyKey{-170}}) {
    ClearError();
    EXPECT_FALSE(AddProperty(object, key, 1)) << key;
    EXPECT_EQ(GetErrorState().errorCode, kBadIdError) << key;
  }
  EXPECT_EQ(GetPropertyChainHead(object), -1);
}

TEST_F(Properties, ReadingEntriesByIndexChecksTheIndex) {
  const CellId object = Object();
  ASSERT_TRUE(AddProperty(object, -9, 33));
  PropertyKey key = 0;
  int32_t next = 0;
  // An index of -1 is the normal end of a chain, so it answers false without posting an error.
  // Other indexes outside the table are errors.
  EXPECT_FALSE(ReadPropertyEntry(-1, &key, &next));
  EXPECT_FALSE(ErrorPending());
  ASSERT_TRUE(ReadPropertyEntry(0, &key, &next));
  EXPECT_EQ(key, -9);
  EXPECT_EQ(next, -1);
  EXPECT_EQ(PropertyEntryValue(0), 33);
  // The first growth made 20 entries, so 20 is the first index past the end.
  EXPECT_FALSE(ReadPropertyEntry(20, &key, &next));
  EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
  ClearError();
  EXPECT_EQ(PropertyEntryValue(-2), -1);
  EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
}

// Damaged chains and free lists, as a damaged datafile may bring them: every walk ends,
// with the damage posted, and no entry in use is handed out again.
TEST_F(Properties, AChainThatLoopsEndsTheWalk) {
  const CellId object = Object();
  for (int key = -1; key >= -3; --key) ASSERT_TRUE(AddProperty(object, Key(key), 0));
  // Keys -1, -2 and -3 took entries 0, 1 and 2, so the chain becomes 2, 1, 0, 2 and so on. Looking
  // for the missing -7 forces the walk into the loop.
  Table()[0].next = GetPropertyChainHead(object);  // the last entry points back to the first
  EXPECT_FALSE(HasProperty(object, -7));
  EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
  EXPECT_TRUE(GetDamageFlags().damaged);
  ClearError();
  RemoveAllProperties(object);
  // Freeing must also stop at the loop, with each entry given back exactly once; a second return
  // would spoil the count.
  EXPECT_EQ(FreePropertyEntryCount(), GetPropertyTableState().allocprop);
}

TEST_F(Properties, AChainThatLeavesTheTableOrReachesAFreeEntryEndsTheWalk) {
  // The three values cover an index past the table, a negative one other than -1, and a free
  // entry. The table has 20 entries and at most three are in use here, so 10 is still free.
  for (int32_t badNext : {5000, -7, 10}) {
    ClearError();
    const CellId object = Object();
    ASSERT_TRUE(AddProperty(object, -1, 0));
    Table()[static_cast<size_t>(GetPropertyChainHead(object))].next = badNext;  // 10 is free
    EXPECT_FALSE(HasProperty(object, -2)) << badNext;
    EXPECT_EQ(GetErrorState().errorCode, kBadIdError) << badNext;
    // The key is found before the walk follows the bad index, so the part of the chain ahead of
    // the damage stays readable.
    EXPECT_TRUE(HasProperty(object, -1)) << badNext;
  }
}

// The reader of a walk over many objects answers as GetProperty does, damage included.
TEST_F(Properties, AReaderAnswersAsGetPropertyOnWholeAndDamagedChains) {
  const CellId plain = Object();
  ASSERT_TRUE(AddProperty(plain, -5, 10));
  ASSERT_TRUE(AddProperty(plain, -6, 60));
  ASSERT_TRUE(AddProperty(plain, -5, 11));
  const CellId empty = Object();
  const CellId looped = Object();
  for (int key = -1; key >= -3; --key) ASSERT_TRUE(AddProperty(looped, Key(key), key));
  const CellId leaving = Object();
  ASSERT_TRUE(AddProperty(leaving, -1, 7));
  ASSERT_TRUE(AddProperty(leaving, -2, 8));
  const auto last = [](CellId object) {
    // This follows next indexes until -1, so it must run before the chain is damaged; on a looped
    // chain it would not end.
    auto at = static_cast<size_t>(GetPropertyChainHead(object));
    while (Table()[at].next != -1) at = static_cast<size_t>(Table()[at].next);
    return at;
  };
  Table()[last(looped)].next = GetPropertyChainHead(looped);  // back to the first
  Table()[last(leaving)].next = 5000;                         // out of the table
  struct Case {
    CellId object;
    int key;
  };
  // Each damaged chain is asked for keys that lie before the damage and for one that is absent,
  // which makes the walk run into it.
  const std::vector<Case> cases = {{plain, -5},  {plain, -6},   {plain, -7},
                                   {empty, -6},  {looped, -2},  {looped, -7},
                                   {leaving, -2}, {leaving, -1}, {leaving, -3}};
  for (const Case& one : cases) {
    ClearError();
    ResetDamageFlags();
    // Both calls start from the same odd value, so the comparison also catches one of them writing
    // a result on a miss while the other leaves it alone.
    int32_t expected = -99;
    const bool found = GetProperty(one.object, Key(one.key), &expected);
    const ErrorCode error = GetErrorState().errorCode;
    const bool damaged = GetDamageFlags().damaged;
    // Without this reset, an error or damage flag left by GetProperty would be taken for the
    // reader's own.
    ClearError();
    ResetDamageFlags();
    const PropertyReader reader;
    int32_t value = -99;
    EXPECT_EQ(reader.Get(CellRecords()[static_cast<size_t>(one.object)], Key(one.key), &value),
              found)
        << one.object << " " << one.key;
    EXPECT_EQ(value, expected) << one.object << " " << one.key;
    EXPECT_EQ(GetErrorState().errorCode, error) << one.object << " " << one.key;
    EXPECT_EQ(GetDamageFlags().damaged, damaged) << one.object << " " << one.key;
  }
  // The cases held both answers: the damaged chains posted, the whole ones found.
  ClearError();
  int32_t value = 0;
  EXPECT_FALSE(PropertyReader().Get(CellRecords()[static_cast<size_t>(looped)], -7, &value));
  EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
  ClearError();
  ASSERT_TRUE(PropertyReader().Get(CellRecords()[static_cast<size_t>(plain)], -5, &value));
  EXPECT_EQ(value, 11);
}

TEST_F(Properties, AFreeListThatNamesAnEntryInUseIsDropped) {
  const CellId object = Object();
  ASSERT_TRUE(AddProperty(object, -1, 11));
  ASSERT_TRUE(AddProperty(object, -2, 22));
  const int32_t free = GetPropertyTableState().freeHead;
  // Two adds used entries 0 and 1, so the free head is 2 and the free list now reads 2, then 0.
  Table()[static_cast<size_t>(free)].next = 0;  // entry 0 holds -1
  ASSERT_TRUE(AddProperty(object, -3, 33));
  // The previous add took entry 2 and left entry 0 as the free head. Entry 0 is in use, so this
  // add must fail rather than overwrite the 11 stored there.
  EXPECT_FALSE(AddProperty(object, -4, 44));
  EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
  EXPECT_EQ(GetPropertyOr(object, -1, 0), 11);
  ClearError();
  ASSERT_TRUE(AddProperty(object, -4, 44));  // from new entries
  // With the free list dropped, the table has to grow, and its new entries start at 20. The unused
  // entries 3 to 19 are not handed out here.
  EXPECT_GE(GetPropertyChainHead(object), 20);
  EXPECT_EQ(Chain(object), (Pairs{{-4, 44}, {-3, 33}, {-2, 22}, {-1, 11}}));
}

TEST_F(Properties, EveryKeyOfTheUnknownListHasNoClass) {
  // The keys the program does not know, as listed apart from the class table.
  std::set<int> unknown = {-7, -9, -11, -14, -60, -65, -66, -92, -94, -95, -128, -153, -154,
                           -160, -161};
  for (int key = -68; key >= -72; --key) unknown.insert(key);
  for (int key = -76; key >= -79; --key) unknown.insert(key);
  for (int key = -85; key >= -89; --key) unknown.insert(key);
  for (int key = -111; key >= -126; --key) unknown.insert(key);
  for (int key = -133; key >= -149; --key) unknown.insert(key);
  for (int key = -1; key >= -169; --key) {
    const auto storage = PropertyKeyStorageClass(Key(key));
    // Comparing the two conditions checks both directions: a listed key that has a class fails,
    // and so does an unlisted key without one.
    EXPECT_EQ(storage == PropertyStorageClass::Unknown, unknown.count(key) == 1) << key;
  }
  EXPECT_EQ(PropertyKeyStorageClass(0), PropertyStorageClass::Unknown);
  EXPECT_EQ(PropertyKeyStorageClass(-170), PropertyStorageClass::Unknown);
}

TEST_F(Properties, RecordKeysNameTheLayoutsOfTheirRecords) {
  // The record layouts and the properties that hold them, as the walker's table gives them.
  const std::vector<std::pair<int, int>> records = {{-28, 0}, {-52, 1}, {-45, 2}, {-63, 3},
                                                    {-81, 5}, {-82, 6}, {-83, 7}, {-84, 8}};
  int found = 0;
  for (int key = -1; key >= -169; --key) {
    const auto k = Key(key);
    if (PropertyKeyStorageClass(k) != PropertyStorageClass::RecordBlock) {
      // A layout of -1 means that the key's value is not a record block.
      EXPECT_EQ(PropertyKeyLayout(k), -1) << key;
      continue;
    }
    ++found;
    bool listed = false;
    for (const auto& [recordKey, layout] : records) {
      if (recordKey == key) {
        EXPECT_EQ(PropertyKeyLayout(k), layout);
        listed = true;
      }
    }
    EXPECT_TRUE(listed) << key;
  }
  // The loop shows that each record key found is in the list; the count shows that none of the
  // eight listed keys was missed.
  EXPECT_EQ(found, 8);
}

TEST_F(Properties, KeysTheObjectStoreActsOnHaveTheirClasses) {
  using enum PropertyStorageClass;
  // Whole-store passes choose what to do with a value by its class alone, so a wrong class here
  // would have a value treated as the wrong sort of id. Record blocks and unknown keys are covered
  // by the two tests above.
  const std::vector<std::pair<int, PropertyStorageClass>> cases = {
      {-1, NameRecordIndex}, {-2, WeakCell},      {-3, LinkedCell},   {-6, OwnedIdList},
      {-8, OwnedCell},       {-12, DependentChain}, {-13, ContextChain}, {-15, RawBlock},
      {-24, Plain},          {-30, OwnedCell},    {-39, WeakIdList},  {-106, OwnedCell},
      {-108, WeakCell},      {-127, Plain},       {-156, SlotList},   {-167, BlockList},
  };
  for (const auto& [key, storage] : cases) {
    EXPECT_EQ(PropertyKeyStorageClass(Key(key)), storage) << key;
  }
}

class RuntimeAttributes : public Properties {};

// A new list that runs out of memory partway leaves none: adding an attribute then fails
// with the error rather than writing into the arrays of the list before.
TEST_F(RuntimeAttributes, AListThatCouldNotBeMadeTakesNoAttribute) {
  const CellId object = Object();
  ASSERT_TRUE(AddRuntimeAttribute(object, kOpenWindowAttribute, 1));
  // Making a list takes at least three allocations, so allowing 0, 1 or 2 fails it at a different
  // point each time.
  for (int32_t allowed = 0; allowed < 3; ++allowed) {
    FailAllocationsAfter(allowed);
    EXPECT_FALSE(NewRuntimeAttributeList());
    ClearAllocationFailures();
    ClearError();
    ClearRuntimeAttributes();
    // The object may still name an entry of the list that is gone, so its head is reset to empty
    // before the next add.
    SetRuntimeAttributeHead(object, -1);
    EXPECT_FALSE(AddRuntimeAttribute(object, kOpenWindowAttribute, 2));
    ClearError();
  }
  ASSERT_TRUE(NewRuntimeAttributeList());
  EXPECT_TRUE(AddRuntimeAttribute(object, kOpenWindowAttribute, 3));
}

TEST_F(RuntimeAttributes, AttributesAreKeptPerObjectNewestFirst) {
  const CellId object = Object();
  const CellId other = Object();
  ASSERT_TRUE(AddRuntimeAttribute(object, kOpenWindowAttribute, 1));
  ASSERT_TRUE(AddRuntimeAttribute(other, kOpenWindowAttribute, 2));
  ASSERT_TRUE(AddRuntimeAttribute(object, kOpenWindowAttribute, 3));
  int32_t value = 0;
  ASSERT_TRUE(GetRuntimeAttribute(object, kOpenWindowAttribute, &value));
  EXPECT_EQ(value, 3);
  // Setting replaces the newest value, 3, in place. The removal that follows therefore uncovers 1,
  // not 3.
  ASSERT_TRUE(SetRuntimeAttribute(object, kOpenWindowAttribute, 4));
  ASSERT_TRUE(GetRuntimeAttribute(object, kOpenWindowAttribute, &value));
  EXPECT_EQ(value, 4);
  EXPECT_TRUE(RemoveRuntimeAttribute(object, kOpenWindowAttribute));
  ASSERT_TRUE(GetRuntimeAttribute(object, kOpenWindowAttribute, &value));
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(RemoveRuntimeAttribute(object, kOpenWindowAttribute));
  EXPECT_FALSE(HasRuntimeAttribute(object, kOpenWindowAttribute));
  EXPECT_FALSE(RemoveRuntimeAttribute(object, kOpenWindowAttribute));
  EXPECT_TRUE(HasRuntimeAttribute(other, kOpenWindowAttribute));
  // Setting an attribute the object does not have adds it.
  ASSERT_TRUE(SetRuntimeAttribute(object, kSharedIconAttribute, 8));
  EXPECT_TRUE(HasRuntimeAttribute(object, kSharedIconAttribute));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(RuntimeAttributes, KindsWithoutAListTakeNone) {
  CellId relation = kNoCell;
  ASSERT_TRUE(NewRelationCell(3, &relation));
  EXPECT_FALSE(AddRuntimeAttribute(relation, 1, 1));
  EXPECT_FALSE(HasRuntimeAttribute(relation, 1));
  // The relation's own field still holds 3, so the refused add did not store a list head there.
  EXPECT_EQ(GetCellFcdr(relation), 3);
  CellId call = kNoCell;
  ASSERT_TRUE(NewFunctionCallCell(12, &call));
  ASSERT_TRUE(AddRuntimeAttribute(call, 9, 1));
  EXPECT_EQ(GetCellCode(call), 12);
  EXPECT_EQ(GetCellThird(call), 0);
  // Attribute 0 is refused even on a cell kind that has just accepted attribute 9.
  EXPECT_FALSE(AddRuntimeAttribute(call, 0, 1));
}

TEST_F(RuntimeAttributes, TheListGrowsByAQuarterPlusTwentyAndReusesFreedEntries) {
  const CellId object = Object();
  for (int i = 0; i < 21; ++i) ASSERT_TRUE(AddRuntimeAttribute(object, 8, i));
  EXPECT_EQ(GetPropertyTableState().runtime.capacity, 45);  // 20, then 20 + 5 + 20
  ASSERT_TRUE(RemoveRuntimeAttribute(object, 8));  // entry 20, the newest
  ASSERT_TRUE(AddRuntimeAttribute(object, 9, 0));
  // The 21 adds took entries 0 to 20. Getting index 20 again, rather than 21, shows that the freed
  // entry was reused.
  EXPECT_EQ(GetRuntimeAttributeHead(object), 20);
  EXPECT_EQ(GetPropertyTableState().runtime.count, 21);
  ClearRuntimeAttributes();
  EXPECT_EQ(GetPropertyTableState().runtime.count, 0);
}

TEST_F(RuntimeAttributes, AListThatLoopsEndsTheWalk) {
  const CellId object = Object();
  ASSERT_TRUE(AddRuntimeAttribute(object, 1, 0));
  ASSERT_TRUE(AddRuntimeAttribute(object, 2, 0));
  // Next indexes of runtime attributes sit in an array of their own, apart from the property
  // table, so damaging a chain means writing to that array.
  const std::span<uint8_t> nexts = MemHandleBytes(GetPropertyTableState().runtime.nexts);
  reinterpret_cast<int32_t*>(nexts.data())[0] = 1;  // the older entry points at the newer
  // Attribute 3 is absent, so the walk must pass entries 1 and 0 and come back to 1 before it can
  // give up.
  EXPECT_FALSE(HasRuntimeAttribute(object, 3));
  EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
}

}  // namespace
}  // namespace korvel
