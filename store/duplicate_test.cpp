/*
 * Checks object duplication through a table of property keys with the rule and result each must
 * give, through links that leave the copied set, and through input that makes a duplicate fail or
 * run in circles. The tests build small graphs in the fixture's store, duplicate them with
 * DuplicateObject, DuplicateSelectedIcons or DuplicateCommand, and read properties, lists and
 * reference counts back. The fixture fills the root folder's role before each test, and after each
 * duplicate no object may still carry the copy map.
 */
#include "store/duplicate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "desktop/duplicate_icons.h"
#include "desktop/icon_selection.h"
#include "desktop/locate_requests.h"
#include "desktop/text_windows.h"
#include "foundation/error_state.h"
#include "foundation/nesting_bound.h"
#include "platform/event_queue.h"
#include "plots/redo_in_new_window.h"
#include "store/block_content.h"
#include "store/block_lists.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/dependency_links.h"
#include "store/expression_nodes.h"
#include "store/id_lists.h"
#include "store/link_table.h"
#include "store/locate_walkers.h"
#include "store/name_table.h"
#include "store/object_references.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

using enum CopyRule;

// This key has no row in kKeyCases, so its absence is checked only by the scan in
// AnyObjectHasCopyMap.
constexpr PropertyKey kCopyMapKey = -19;

class Duplicate : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    root_ = NamedObjectForTest("Desktop", 10);
    SetRoleObject(kRootFolderRole, root_);
  }

  // Goes over every live cell rather than the source and its copy, so a map left on a half-made
  // copy or on an object reached through a link is found too.
  static bool AnyObjectHasCopyMap() {
    for (const CellId cell : LiveCells()) {
      if (IsObjectCell(cell) && HasProperty(cell, kCopyMapKey)) return true;
    }
    return false;
  }

  // Uses EXPECT because ASSERT cannot stand in a function that returns a value; a failure is
  // recorded and the caller goes on.
  static BlockId BlockOfBytes(std::vector<uint8_t> bytes) {
    BlockId block = kNoBlock;
    EXPECT_TRUE(NewBlockFromBytes(bytes, static_cast<int32_t>(bytes.size()), &block));
    return block;
  }

  static std::vector<uint8_t> BytesOf(BlockId block) {
    std::vector<uint8_t> bytes(static_cast<size_t>(BlockSize(block)));
    EXPECT_TRUE(ReadBlockBytes(bytes, block, 0, BlockSize(block)));
    return bytes;
  }

  CellId root_ = kNoCell;
};

// What the copy holds under a key, as the table below states it.
enum class Outcome {
  SameValue,        // copied as it is
  SharedCell,       // the same cell, one reference more
  NewBlock,         // another block with the same bytes
  NewName,          // another name record with the same name
  Remapped,         // the copy of the object inside the copied set
  LinkedReference,  // the same object, which lists the copy among its users
  ReferenceList,    // a list of the same objects, each listing the copy among its users
  Chain,            // a dependency chain of the copy to the same target
  Dropped,          // absent
};

// Rule and outcome do not match one to one: MappedCell ends as SharedCell here because the value
// given is a number cell, while Block, BlockList, CellIdBlock and RecordBlock all end as NewBlock.
struct KeyCase {
  PropertyKey key;
  CopyRule rule;
  Outcome outcome;
};

// Every key with a rule, and some without.
constexpr KeyCase kKeyCases[] = {
    {-1, NameRecord, Outcome::NewName},
    {-4, Value, Outcome::SameValue}, {-59, Value, Outcome::SameValue},
    {-107, Value, Outcome::SameValue}, {-109, Value, Outcome::SameValue},
    {-159, Value, Outcome::SameValue}, {-162, Value, Outcome::SameValue},
    {-168, Value, Outcome::SameValue},
    {-15, Block, Outcome::NewBlock}, {-80, Block, Outcome::NewBlock},
    {-110, Block, Outcome::NewBlock}, {-130, Block, Outcome::NewBlock},
    {-132, Block, Outcome::NewBlock}, {-157, Block, Outcome::NewBlock},
    {-158, Block, Outcome::NewBlock}, {-169, Block, Outcome::NewBlock},
    {-167, BlockList, Outcome::NewBlock},
    {-156, CellIdBlock, Outcome::NewBlock}, {-164, CellIdBlock, Outcome::NewBlock},
    {-165, CellIdBlock, Outcome::NewBlock},
    {-8, SharedCell, Outcome::SharedCell}, {-17, SharedCell, Outcome::SharedCell},
    {-27, SharedCell, Outcome::SharedCell}, {-96, SharedCell, Outcome::SharedCell},
    {-97, SharedCell, Outcome::SharedCell}, {-106, SharedCell, Outcome::SharedCell},
    {-131, SharedCell, Outcome::SharedCell},
    {-28, RecordBlock, Outcome::NewBlock}, {-52, RecordBlock, Outcome::NewBlock},
    {-45, RecordBlock, Outcome::NewBlock}, {-81, RecordBlock, Outcome::NewBlock},
    {-82, RecordBlock, Outcome::NewBlock}, {-83, RecordBlock, Outcome::NewBlock},
    {-84, RecordBlock, Outcome::NewBlock},
    {-6, IdList, Outcome::Remapped}, {-23, IdList, Outcome::Remapped},
    {-38, IdList, Outcome::Remapped}, {-93, IdList, Outcome::Remapped},
    {-99, IdList, Outcome::Remapped}, {-105, IdList, Outcome::Remapped},
    {-47, ReferenceList, Outcome::ReferenceList}, {-48, ReferenceList, Outcome::ReferenceList},
    {-155, ReferenceList, Outcome::ReferenceList},
    {-3, Reference, Outcome::LinkedReference}, {-20, Reference, Outcome::LinkedReference},
    {-21, Reference, Outcome::LinkedReference}, {-36, Reference, Outcome::LinkedReference},
    {-37, Reference, Outcome::LinkedReference}, {-40, Reference, Outcome::LinkedReference},
    {-41, Reference, Outcome::LinkedReference}, {-64, Reference, Outcome::LinkedReference},
    {-150, Reference, Outcome::LinkedReference}, {-151, Reference, Outcome::LinkedReference},
    // Links inside the copied set follow the copy; links out of it are dropped (below).
    {-2, InternalLink, Outcome::Remapped}, {-22, InternalLink, Outcome::Remapped},
    {-33, InternalLink, Outcome::Remapped}, {-34, InternalLink, Outcome::Remapped},
    {-35, InternalLink, Outcome::Remapped}, {-98, InternalLink, Outcome::Remapped},
    {-100, InternalLink, Outcome::Remapped}, {-101, InternalLink, Outcome::Remapped},
    {-102, InternalLink, Outcome::Remapped}, {-103, InternalLink, Outcome::Remapped},
    {-104, InternalLink, Outcome::Remapped}, {-166, InternalLink, Outcome::Remapped},
    {-30, MappedCell, Outcome::SharedCell}, {-46, MappedCell, Outcome::SharedCell},
    {-13, DependencyChain, Outcome::Chain}, {-42, DependencyChain, Outcome::Chain},
    {-43, DependencyChain, Outcome::Chain}, {-50, DependencyChain, Outcome::Chain},
    {-53, DependencyChain, Outcome::Chain}, {-55, DependencyChain, Outcome::Chain},
    {-57, DependencyChain, Outcome::Chain}, {-90, DependencyChain, Outcome::Chain},
    {-39, Dropped, Outcome::Dropped}, {-24, Dropped, Outcome::Dropped},
    {-12, Dropped, Outcome::Dropped}, {-108, Dropped, Outcome::Dropped},
    {-18, Dropped, Outcome::Dropped}, {-61, Dropped, Outcome::Dropped},
};

// The record bytes of each layout that hold no id: all bits set but for the leading word.
std::vector<uint8_t> RecordBytes(PropertyKey key) {
  switch (key) {
    case -28: {  // a note's state block
      TextWindowState state;
      state.head.kind = kNoteWindowKind;
      const auto* bytes = reinterpret_cast<const uint8_t*>(&state);
      return {bytes, bytes + sizeof(state)};
    }
    case -52: return std::vector<uint8_t>(64, 0);  // record type 0 holds no ids
    // The first two bytes form the code, low byte first: 2 + 1 * 256 = 258.
    case -84: return {2, 1, 0, 0};                 // smoother code 258 holds no ids
    // Reached by -45, -81, -82 and -83. Every signed word in these bytes reads as -1, the id of no
    // cell, so the copy can be compared with them byte by byte.
    default: return std::vector<uint8_t>(64, 0xFF);
  }
}

// Gives the source a value for each row, duplicates once, then checks each row against the copy.
// One duplicate serves all rows, so the rules are also shown to work side by side on one object.
TEST_F(Duplicate, EachPropertyReachesTheCopyByItsKeysRule) {
  const CellId source = ObjectCellForTest();
  const CellId inner = ObjectCellForTest();  // inside the copied set, by -6 below
  const CellId outside = NamedObjectForTest("outside", 25);
  // Never put among the source's contents, so references to it lead out of the copied set and must
  // keep naming this same object.
  const CellId target = ObjectCellForTest();
  ASSERT_TRUE(AddIdToProperty(source, -6, inner));

  std::vector<int32_t> values(kKeyCases[0].key == -1 ? 170 : 170, -1);
  for (const KeyCase& c : kKeyCases) {
    ASSERT_EQ(CopyRuleOfKey(c.key), c.rule) << c.key;
    if (c.key == -6) continue;
    int32_t value = -1;
    switch (c.outcome) {
      // A different number for each key, 1004 for -4 and 1168 for -168, so a value copied under
      // the wrong key shows.
      case Outcome::SameValue: value = 1000 - c.key; break;
      case Outcome::SharedCell: value = NumberCellForTest(c.key); break;
      case Outcome::NewName: {
        ASSERT_TRUE(AllocateNameRecord(&value));
        ASSERT_TRUE(SetPoolString(value, fixtures::Counted("Source")));
        break;
      }
      case Outcome::NewBlock:
        if (c.rule == RecordBlock) {
          value = BlockOfBytes(RecordBytes(c.key));
        } else if (c.rule == BlockList) {
          // Two levels: a list block whose one long is the id of a second block, so the check can
          // tell whether the listed block was copied too.
          BlockId listed = BlockOfBytes({7, 8, 9});
          BlockId list = kNoBlock;
          ASSERT_TRUE(NewBlockOfLongs(1, &list));
          ASSERT_TRUE(WriteBlockLong(list, 0, listed));
          value = list;
        } else if (c.rule == CellIdBlock) {
          BlockId ids = kNoBlock;
          ASSERT_TRUE(NewBlockOfLongs(1, &ids));
          ASSERT_TRUE(WriteBlockLong(ids, 0, NumberCellForTest(c.key)));
          value = ids;
        } else {
          // The last byte is the negated key, 15 for -15 and 169 for -169, which makes each row's
          // block different.
          value = BlockOfBytes({1, 2, 3, static_cast<uint8_t>(-c.key)});
        }
        break;
      case Outcome::Remapped:
        if (c.rule == IdList) {
          ASSERT_TRUE(AddIdToProperty(source, c.key, inner));
          // The list call writes the property itself, so the row leaves before AddProperty; the
          // reference, list and chain rows below do the same.
          continue;
        }
        value = inner;
        break;
      case Outcome::LinkedReference:
        ASSERT_TRUE(LinkReference(source, target, c.key));
        continue;
      case Outcome::ReferenceList:
        ASSERT_TRUE(AppendReference(source, target, c.key));
        continue;
      case Outcome::Chain:
        ASSERT_GE(AddDependencyLink(source, target, c.key, -12), 0);
        continue;
      case Outcome::Dropped: value = 5; break;
    }
    ASSERT_TRUE(AddProperty(source, c.key, value));
    // Indexed by the negated key; the lowest key in the table, -169, uses the last of the 170
    // entries. Rows that left the loop early keep -1 here and are checked against inner's copy or
    // target instead.
    values[static_cast<size_t>(-c.key)] = value;
  }

  CellId copy = kNoCell;
  ASSERT_TRUE(DuplicateObject(source, &copy));
  ASSERT_NE(copy, source);
  EXPECT_FALSE(ErrorPending());
  EXPECT_FALSE(AnyObjectHasCopyMap());
  std::vector<int32_t> contents = IdsInProperty(copy, -6);
  ASSERT_EQ(contents.size(), 1u);
  const CellId innerCopy = contents[0];
  EXPECT_NE(innerCopy, inner);

  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(std::to_string(c.key));
    int32_t got = -1;
    const bool present = GetProperty(copy, c.key, &got);
    const int32_t given = values[static_cast<size_t>(-c.key)];
    switch (c.outcome) {
      case Outcome::SameValue: EXPECT_EQ(got, given); break;
      case Outcome::SharedCell:
        EXPECT_EQ(got, given);
        // One reference dates from the cell's creation and stands for the source; the second must
        // belong to the copy.
        EXPECT_EQ(GetCellRefCount(given), 2);
        break;
      case Outcome::NewName: {
        EXPECT_NE(got, given);
        CountedString name;
        GetPoolString(got, &name);
        EXPECT_EQ(fixtures::TextOf(name), "Source");
        break;
      }
      case Outcome::NewBlock:
        ASSERT_TRUE(present);
        EXPECT_NE(got, given);
        EXPECT_EQ(BytesOf(got).size(), BytesOf(given).size());
        // Only these two rules promise equal bytes here: a BlockList holds block ids that change
        // with the copy, and a CellIdBlock is checked through its cell's count.
        if (c.rule == Block || c.rule == RecordBlock) {
          EXPECT_EQ(BytesOf(got), BytesOf(given));
        }
        if (c.rule == BlockList) {
          int32_t listed = -1, original = -1;
          ASSERT_TRUE(ReadBlockLong(got, 0, &listed));
          ASSERT_TRUE(ReadBlockLong(given, 0, &original));
          EXPECT_NE(listed, original);
          EXPECT_EQ(BytesOf(listed), BytesOf(original));
        }
        if (c.rule == CellIdBlock) {
          int32_t cell = -1;
          ASSERT_TRUE(ReadBlockLong(got, 0, &cell));
          // The new block must count as a second holder of the cell it lists, or releasing one
          // object's block could take the cell away from the other.
          EXPECT_EQ(GetCellRefCount(cell), 2);
        }
        break;
      case Outcome::Remapped:
        if (c.rule == IdList) {
          EXPECT_EQ(IdsInProperty(copy, c.key), std::vector<int32_t>{innerCopy});
        } else {
          EXPECT_EQ(got, innerCopy);
        }
        break;
      case Outcome::LinkedReference:
        EXPECT_EQ(got, target);
        break;
      case Outcome::ReferenceList:
        EXPECT_EQ(IdsInProperty(copy, c.key), std::vector<int32_t>{target});
        break;
      case Outcome::Chain: {
        const LinkIndex head = ChainHeadOf(copy, c.key);
        int32_t linked = -1;
        LinkIndex next = -1;
        ASSERT_TRUE(LinkTargetAndNext(head, &linked, &next));
        EXPECT_EQ(linked, target);
        break;
      }
      case Outcome::Dropped: EXPECT_FALSE(present); break;
    }
  }
  // The target lists the copy once for each reference key and each list.
  int32_t usersOfCopy = 0;
  for (const int32_t user : IdsInProperty(target, kUsersListKey)) usersOfCopy += user == copy;
  // Ten Reference rows and three ReferenceList rows make 13; the eight dependency chains to the
  // same target add nothing to this list.
  EXPECT_EQ(usersOfCopy, 13);
  (void)outside;
}

// The eight keys of the loop are InternalLink keys that followed the copy in the table test; with
// their target outside the set they must vanish instead. The pairs have a forward key on the
// source and a back key on the partner, and the duplicate must point the back key at the copy.
TEST_F(Duplicate, LinksOutOfTheCopiedSetAreDroppedAndPairsAreRelinked) {
  const CellId source = ObjectCellForTest();
  const CellId outside = NamedObjectForTest("outside", 25);
  const CellId relationFolder = NamedObjectForTest("Data", 11);
  for (const int key : {-2, -22, -33, -34, -35, -98, -100, -102}) {
    ASSERT_TRUE(AddProperty(source, static_cast<PropertyKey>(key), outside));
  }
  // Only the source's side of each relation is written here, so the entries read from the partners
  // at the end can come only from the duplicate.
  ASSERT_TRUE(AddProperty(source, -62, relationFolder));
  const CellId comments = ObjectCellForTest();
  const CellId display = ObjectCellForTest();
  const CellId companionOf = ObjectCellForTest();
  ASSERT_TRUE(AddProperty(source, -25, comments));
  ASSERT_TRUE(AddProperty(source, -16, display));
  ASSERT_TRUE(AddProperty(source, -31, companionOf));
  ASSERT_TRUE(AddProperty(source, -63, BlockOfBytes({1, 0})));  // a tag without ids

  CellId copy = kNoCell;
  ASSERT_TRUE(DuplicateObject(source, &copy));
  for (const int key : {-2, -22, -33, -34, -35, -98, -100, -102}) {
    EXPECT_FALSE(HasProperty(copy, static_cast<PropertyKey>(key))) << key;
  }
  EXPECT_EQ(GetPropertyOr(copy, -62, kNoCell), relationFolder);
  EXPECT_EQ(IdsInProperty(relationFolder, -61), std::vector<int32_t>{copy});
  EXPECT_EQ(GetPropertyOr(copy, -25, kNoCell), comments);
  // -25 pairs with -29, -16 with -10 and -31 with -32; each partner must now name the copy.
  EXPECT_EQ(GetPropertyOr(comments, -29, kNoCell), copy);
  EXPECT_EQ(GetPropertyOr(copy, -16, kNoCell), display);
  EXPECT_EQ(GetPropertyOr(display, -10, kNoCell), copy);
  EXPECT_EQ(GetPropertyOr(copy, -31, kNoCell), companionOf);
  EXPECT_EQ(GetPropertyOr(companionOf, -32, kNoCell), copy);
  EXPECT_NE(GetPropertyOr(copy, -63, kNoBlock), GetPropertyOr(source, -63, kNoBlock));
  EXPECT_EQ(IdsInProperty(root_, -75), std::vector<int32_t>{copy});
  EXPECT_FALSE(AnyObjectHasCopyMap());
}

// A folder of formulas: a note whose argument is a derived variable in the same folder, and
// the derived variable's formula over a variable outside.
struct FormulaFolder {
  CellId folder = kNoCell, note = kNoCell, derived = kNoCell, node = kNoCell, variable = kNoCell;
};

// Lists the note before the derived variable, an order the tests rely on when they read
// contents[0] and contents[1]. The note thus refers to an object later in the list, which a
// duplicate may not have reached yet when it copies the link. Each containment is written on both
// ends, in the -6 list and under kShownInFolderKey.
FormulaFolder MakeFormulaFolder(CellId holder) {
  FormulaFolder f;
  f.variable = NamedObjectForTest("x", 25);
  f.folder = WindowObjectForTest(11, 10);
  f.note = ObjectCellForTest();
  EXPECT_TRUE(CreateTextWindow(f.note, 29));
  EXPECT_TRUE(NewNodeWithArgument(120, f.variable, &f.node));
  EXPECT_TRUE(MakeDerivedVariable(f.node, fixtures::Counted("d"), &f.derived));
  for (const CellId content : {f.note, f.derived}) {
    EXPECT_TRUE(AddIdToProperty(f.folder, -6, content));
    EXPECT_TRUE(SetProperty(content, kShownInFolderKey, f.folder));
  }
  EXPECT_TRUE(LinkReference(f.note, f.derived, -36));
  EXPECT_TRUE(AddIdToProperty(holder, -6, f.folder));
  EXPECT_TRUE(SetProperty(f.folder, kShownInFolderKey, holder));
  return f;
}

// Key -36 is tested both ways: from the copied note it must lead to the copied derived variable,
// while from the copied node it must still lead to the variable outside. The desktop command also
// has to place the copy beside the original, move the selection and ask for a Locate.
TEST_F(Duplicate, ACopiedFolderOfFormulasKeepsItsInternalLinks) {
  const CellId holder = WindowObjectForTest(11, 10);
  ASSERT_TRUE(SetProperty(holder, kShownInFolderKey, root_));
  const FormulaFolder f = MakeFormulaFolder(holder);
  SelectIconAsY(f.folder);

  RecordedLocateRequests requests;
  DuplicateSelectedIcons();
  EXPECT_FALSE(ErrorPending());
  EXPECT_FALSE(AnyObjectHasCopyMap());
  const std::vector<int32_t> held = IdsInProperty(holder, -6);
  ASSERT_EQ(held.size(), 2u);
  const CellId folderCopy = held[1];
  EXPECT_EQ(GetPropertyOr(folderCopy, kShownInFolderKey, kNoCell), holder);
  EXPECT_EQ(SelectedIcons(), std::vector<CellId>{folderCopy});  // the selection passed on
  // The source has no open window: the copy's icon is located rather than its window opened.
  EXPECT_EQ(requests.Objects(), std::vector<CellId>{folderCopy});
  EXPECT_FALSE(IsPendingUpdate(folderCopy));

  const std::vector<int32_t> contents = IdsInProperty(folderCopy, -6);
  ASSERT_EQ(contents.size(), 2u);
  const CellId noteCopy = contents[0];
  const CellId derivedCopy = contents[1];
  EXPECT_NE(noteCopy, f.note);
  EXPECT_NE(derivedCopy, f.derived);
  EXPECT_EQ(GetPropertyOr(noteCopy, kShownInFolderKey, kNoCell), folderCopy);
  // If the reference were copied as it is, the new note would still take its argument from the
  // original folder.
  EXPECT_EQ(GetPropertyOr(noteCopy, -36, kNoCell), derivedCopy);
  const CellId nodeCopy = GetPropertyOr(derivedCopy, kComputedObjectKey, kNoCell);
  EXPECT_NE(nodeCopy, f.node);
  EXPECT_EQ(GetCellCode(nodeCopy), 120);
  // The variable outside is shared: the copied node refers to it and is among its users.
  EXPECT_EQ(GetPropertyOr(nodeCopy, -36, kNoCell), f.variable);
  EXPECT_EQ(IdsInProperty(f.variable, kUsersListKey),
            (std::vector<int32_t>{f.node, nodeCopy}));
  // The copies have their own state blocks and name records.
  EXPECT_NE(GetPropertyOr(noteCopy, kWindowStateKey, kNoBlock),
            GetPropertyOr(f.note, kWindowStateKey, kNoBlock));
  EXPECT_NE(GetPropertyOr(derivedCopy, -1, -1), GetPropertyOr(f.derived, -1, -1));
}

// The number cell stays in the copy's contents under its own id, while 999999 leaves no trace. The
// list under -47 held nothing else, so the whole property must be absent from the copy rather than
// present and empty.
TEST_F(Duplicate, ACellThatCannotBeMadeAlikeIsSharedAndDanglingReferencesAreDropped) {
  const CellId folder = WindowObjectForTest(11, 10);
  const CellId number = NumberCellForTest(4);
  ASSERT_TRUE(AddIdToProperty(folder, -6, number));
  // References that name no live cell (a damaged file) are dropped, not fatal.
  ASSERT_TRUE(AddProperty(folder, -36, 999999));
  ASSERT_TRUE(AddIdToProperty(folder, -47, 999999));
  CellId copy = kNoCell;
  ASSERT_TRUE(DuplicateObject(folder, &copy));
  EXPECT_EQ(IdsInProperty(copy, -6), std::vector<int32_t>{number});
  EXPECT_FALSE(HasProperty(copy, -36));
  EXPECT_FALSE(HasProperty(copy, -47));
  EXPECT_FALSE(AnyObjectHasCopyMap());
}

// Adds one plot to an otherwise copyable folder to show that a single failing member is enough:
// the call returns false, the output stays kNoCell and no folder receives a copy, though cells
// made before the failure may remain.
TEST_F(Duplicate, AStateBlockWithoutItsVisitorFailsTheWholeDuplicate) {
  const CellId holder = WindowObjectForTest(11, 10);
  const FormulaFolder f = MakeFormulaFolder(holder);
  const CellId plot = WindowObjectForTest(22, 64);  // the XY plot's ids are not described yet
  ASSERT_TRUE(AddIdToProperty(f.folder, -6, plot));
  ASSERT_TRUE(SetProperty(plot, kShownInFolderKey, f.folder));
  // Taken just before the call, so a live cell missing from it was made by the failed duplicate.
  const std::vector<CellId> before = LiveCells();

  CellId copy = kNoCell;
  EXPECT_FALSE(DuplicateObject(f.folder, &copy));
  EXPECT_EQ(copy, kNoCell);
  EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
  EXPECT_FALSE(AnyObjectHasCopyMap());
  EXPECT_EQ(IdsInProperty(holder, -6), std::vector<int32_t>{f.folder});  // nothing placed
  CellId results = kNoCell;
  // A failed duplicate must not bring the Results folder into being as a side effect.
  EXPECT_FALSE(GetRoleObject(kResultsFolderRole, &results));
  // Every copy waits for the orphan check.
  for (const CellId cell : LiveCells()) {
    if (std::find(before.begin(), before.end(), cell) != before.end()) continue;
    if (GetCellKind(cell) == CellKind::KindIconObject) {
      EXPECT_TRUE(HasProperty(cell, kDiscardMarkKey)) << cell;
    }
  }
}

// The ring runs first, firstNode, second, secondNode and back to first. Following it has no
// natural end, so the duplicate has to stop at the depth limit and leave folder and selection as
// they were.
TEST_F(Duplicate, FormulasWhoseTreesNameEachOtherStopAtTheNestingBound) {
  // Two formula windows without owners, each one's tree using the other (a damaged file).
  CellId first = kNoCell, second = kNoCell;
  CellId firstNode = kNoCell, secondNode = kNoCell;
  // Serves as the first node's argument because second cannot exist yet; RelinkReference later
  // puts second in its place and closes the ring.
  const CellId placeholder = ObjectCellForTest();
  ASSERT_TRUE(NewNodeWithArgument(120, placeholder, &firstNode));
  ASSERT_TRUE(MakeDerivedVariable(firstNode, fixtures::Counted("a"), &first));
  ASSERT_TRUE(NewNodeWithArgument(120, first, &secondNode));
  ASSERT_TRUE(MakeDerivedVariable(secondNode, fixtures::Counted("b"), &second));
  ASSERT_TRUE(RelinkReference(firstNode, second, -36));
  const CellId holder = WindowObjectForTest(11, 10);
  const CellId note = ObjectCellForTest();
  ASSERT_TRUE(CreateTextWindow(note, 29));
  ASSERT_TRUE(LinkReference(note, first, -36));
  ASSERT_TRUE(AddIdToProperty(holder, -6, note));
  ASSERT_TRUE(SetProperty(note, kShownInFolderKey, holder));
  SelectIconAsY(note);

  DuplicateSelectedIcons();
  EXPECT_EQ(GetErrorState().errorCode, kStackSpaceError);
  // Levels entered must be left on the error path too; a depth that stayed up would bring the next
  // command closer to the bound.
  EXPECT_EQ(GetNestingState().depth, 0);
  EXPECT_FALSE(AnyObjectHasCopyMap());
  EXPECT_EQ(IdsInProperty(holder, -6), std::vector<int32_t>{note});
  EXPECT_EQ(SelectedIcons(), std::vector<CellId>{note});
}

// Objects that name each other at random through every kind of key, ids past the cell space
// among them, as a damaged file may: each duplicate and each Locate walk ends, and no object
// keeps a copy mark.
TEST_F(Duplicate, RandomlyDamagedGraphsEndWithoutCopyMarks) {
  // Of these, -3, -20, -36 and -37 are Reference keys and the rest InternalLink keys. The numbers
  // 10 and 6 used to pick a key below must match the lengths of the two arrays.
  constexpr PropertyKey kSingleKeys[] = {-2, -3, -20, -34, -36, -37, -101, -102, -103, -166};
  constexpr PropertyKey kListKeys[] = {-6, -38, -47, -105, -155, -39};
  // The fixed seed gives the same number sequence on each run, so a failing round can be run
  // again.
  std::mt19937 random(147);
  for (int round = 0; round < 20; ++round) {
    std::vector<CellId> objects;
    for (int i = 0; i < 30; ++i) {
      CellId object = kNoCell;
      switch (random() % 3) {
        case 0: object = ObjectCellForTest(); break;
        case 1: ASSERT_TRUE(NewFunctionCallCell(static_cast<uint16_t>(random() % 300), &object));
          break;
        default: object = NamedObjectForTest("", 15); break;
      }
      objects.push_back(object);
    }
    auto anyId = [&] {
      // About one id in ten lies from 1000000 to 1000009; the rest name objects of this round, the
      // object itself included.
      return random() % 10 == 0 ? static_cast<CellId>(1000000 + random() % 10)
                                : objects[random() % objects.size()];
    };
    for (const CellId object : objects) {
      // Four writes for each of 30 objects make 120 a round. Their results are ignored, since a
      // refused write only leaves a sparser graph.
      for (int k = 0; k < 4; ++k) {
        if (random() % 2 == 0) {
          SetProperty(object, kSingleKeys[random() % 10], anyId());
        } else {
          AddIdToProperty(object, kListKeys[random() % 6], anyId());
        }
      }
    }
    for (int start = 0; start < 5; ++start) {
      const CellId object = objects[random() % objects.size()];
      CellId copy = kNoCell;
      // Success is not required, as a damaged graph may fail to copy; what counts is the state
      // left behind, checked next.
      DuplicateObject(object, &copy);
      EXPECT_FALSE(AnyObjectHasCopyMap()) << "round " << round;
      EXPECT_EQ(GetNestingState().depth, 0);
      // An error from the duplicate is cleared so that the walks begin without one; the second
      // clear does the same for the next start.
      ClearError();
      WalkUsersOf(object);
      WalkArgumentsOf(object);
      DeselectAllIcons();
      ClearError();
    }
  }
}

// The test selects no icon, so the command has the note's open front window to work from, and the
// copy goes to Results instead of the original's folder.
TEST_F(Duplicate, RedoInNewWindowFilesTheCopyAsUpdateRequested) {
  const CellId holder = WindowObjectForTest(11, 10);
  const FormulaFolder f = MakeFormulaFolder(holder);
  ASSERT_NE(OpenFrontWindowForTest(f.note), kNoWindowRecord);

  DuplicateCommand();
  EXPECT_FALSE(ErrorPending());
  EXPECT_FALSE(AnyObjectHasCopyMap());
  CellId results = kNoCell;
  ASSERT_TRUE(GetRoleObject(kResultsFolderRole, &results));
  // The note's folder was copied with it; the note's copy is filed in Results.
  const std::vector<int32_t> filed = IdsInProperty(results, -6);
  ASSERT_FALSE(filed.empty());
  // Reading the last entry keeps the check independent of what was filed before the note's copy.
  const CellId noteCopy = filed.back();
  EXPECT_NE(noteCopy, f.note);
  EXPECT_EQ(GetCellSubtype(noteCopy), kNoteWindowKind);
  EXPECT_EQ(StoredStateByteForTest(noteCopy, 12), 2);
  // Unlike the copy of a selected icon, which the folder test finds not pending, this one must
  // wait for an update.
  EXPECT_TRUE(IsPendingUpdate(noteCopy));
  LeaveWindowPort();
}

}  // namespace
}  // namespace korvel
