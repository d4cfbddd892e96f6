/*
 * Makes cells, relations, variables and named objects for tests, and counts what is in use in the
 * store. The makers need an open store: NewTestObjectStore builds one for tests that do not run
 * the whole program, and FreeTestObjectStore takes it down. Most makers report a failure to the
 * running test and carry on, so the id they return can be empty. The counting functions near the
 * end let a test compare the store before and after an operation.
 */
#include "testing/object_store.h"

#include "desktop/folder_windows.h"
#include "desktop/named_icons.h"
#include "desktop/variable_relations.h"
#include "foundation/scratch_file.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/document.h"
#include "store/link_table.h"
#include "store/name_table.h"
#include "store/object_names.h"
#include "store/variable_relations.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/text_vectors.h"
#include "testing/counted_text.h"

namespace korvel {

// Stops at the first part that cannot be made, leaving the later ones unmade. The document is
// marked open before that and stays so on failure.
bool NewTestObjectStore() {
  SetDocumentOpen(true);
  return CreateScratchFile() && NewEmptyBlockStore() && NewCellSpace() && NewPropertyTable() &&
         NewNameTable() && NewLinkTable();
}

// Takes the parts down in the reverse order of their making, so that none outlives one it was
// built after.
void FreeTestObjectStore() {
  SetDocumentOpen(false);
  FreeLinkTable();
  FreeNameTable();
  FreePropertyTable();
  FreeCellSpace();
  ReleaseBlockStore();
  CloseScratchFile();
}

CellId IntegerCellForTest(int32_t value) {
  CellId cell = kNoCell;
  EXPECT_TRUE(NewIntegerCell(value, &cell));
  return cell;
}

CellId NumberCellForTest(double value) {
  CellId cell = kNoCell;
  EXPECT_TRUE(NewNumberCell(&value, &cell));
  return cell;
}

CellId ObjectCellForTest() {
  CellId object = kNoCell;
  EXPECT_TRUE(NewObjectCell(&object));
  return object;
}

// The object is made a relation folder before it is given its case count. AcceptCaseCount gets the
// address of the local copy, so the caller's number cannot change.
CellId RelationObjectForTest(int32_t cases) {
  const CellId object = ObjectCellForTest();
  EXPECT_TRUE(CreateFolderOfType(object, kRelationTypeCode));
  EXPECT_TRUE(AcceptCaseCount(object, &cases));
  return object;
}

CellId RelationOnDesktopForTest(int32_t cases) {
  const CellId relation = RelationObjectForTest(cases);
  CellId desktop = kNoCell;
  // Fails when no object holds the root folder role, as there is then no desktop to file the
  // relation in.
  if (!GetRoleObject(kRootFolderRole, &desktop)) return kNoCell;
  MoveObjectToFolder(relation, desktop);
  return relation;
}

CellId MemberVariableForTest(std::string_view name, int32_t cases) {
  const CellId relationObject = RelationObjectForTest(cases);
  TextVector text;
  // The text gets as many items as the relation has cases, so that the two agree.
  EXPECT_TRUE(NewTextVector(cases, &text));
  CellId variable = kNoCell;
  EXPECT_TRUE(MakeVariableFromText(relationObject, text, fixtures::Counted(name), &variable));
  return variable;
}

// Joins the items into one run of characters and notes where each ends: "1.5", "2" and "7" become
// "1.527" with ends 3, 4 and 5. An empty item repeats the end before it.
CellId MemberOfItemsForTest(CellId relationObject, std::string_view name,
                            const std::vector<std::string>& items) {
  std::vector<uint8_t> characters;
  std::vector<int32_t> ends;
  for (const std::string& item : items) {
    characters.insert(characters.end(), item.begin(), item.end());
    ends.push_back(static_cast<int32_t>(characters.size()));
  }
  TextVector text;
  CellId variable = kNoCell;
  if (!NewTextVectorFromParts(characters, ends, &text) ||
      !MakeVariableFromText(relationObject, text, fixtures::Counted(name), &variable)) {
    return kNoCell;
  }
  return variable;
}

// Three items from 5 are "5", "6" and "7"; a count of zero or less gives none.
std::vector<std::string> CountingItemsForTest(int32_t n, int32_t first) {
  std::vector<std::string> items;
  for (int32_t i = 0; i < n; ++i) items.push_back(std::to_string(first + i));
  return items;
}

// The name is written to the pool through the object's name record, so the object must be made a
// named icon first. An empty name skips the writing and keeps whatever name that step gave.
CellId NamedObjectForTest(std::string_view name, uint16_t iconKind) {
  const CellId object = ObjectCellForTest();
  EXPECT_TRUE(MakeNamedIconObject(object, iconKind));
  int32_t record = -1;
  EXPECT_TRUE(GetNameRecordIndex(object, &record));
  if (!name.empty()) {
    EXPECT_TRUE(SetPoolString(record, fixtures::Counted(name)));
  }
  return object;
}

std::string NameOfObjectForTest(CellId object) {
  CountedString name;
  ObjectNameText(object, &name);
  return fixtures::TextOf(name);
}

// The window state is a block of zero bytes with the kind as its first word, so the size must
// leave room for that word. The block is filled before it is attached to the object.
CellId WindowObjectForTest(uint16_t kind, int32_t size) {
  CellId object = kNoCell;
  EXPECT_TRUE(NewIconObjectCell(kind, &object));
  BlockId block = kNoBlock;
  EXPECT_TRUE(NewBlockFromBytes(std::vector<uint8_t>(static_cast<size_t>(size)), size, &block));
  EXPECT_TRUE(WriteBlockWord(block, 0, kind));
  EXPECT_TRUE(AddProperty(object, kWindowStateKey, block));
  return object;
}

// The property's value is the id of the state block, and the offset counts bytes from the start of
// that block.
uint8_t StoredStateByteForTest(CellId window, int32_t offset) {
  int32_t block = kNoBlock;
  EXPECT_TRUE(GetProperty(window, kWindowStateKey, &block));
  uint8_t byte = 0;
  EXPECT_TRUE(ReadBlockByte(block, offset, &byte));
  return byte;
}

// Both relation cells are released once the mapping is made, so the ids left in source and target
// are good only while something else holds those cells. Note that NewCaseMappingFor takes the
// target before the source.
CellId CaseMappingForTest(int32_t sourceCases, int32_t targetCases, CellId* source,
                          CellId* target, BlockId* indices) {
  EXPECT_TRUE(NewRelationCell(sourceCases, source));
  EXPECT_TRUE(NewRelationCell(targetCases, target));
  CellId mapping = kNoCell;
  EXPECT_TRUE(NewCaseMappingFor(*target, *source, indices, &mapping));
  ReleaseCell(*source);
  ReleaseCell(*target);
  return mapping;
}

// Ids come in ascending order, so two lists taken at different times can be compared directly.
std::vector<CellId> LiveCells() {
  std::vector<CellId> live;
  for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
    if (IsLiveCell(id)) live.push_back(id);
  }
  return live;
}

int32_t FreePropertyEntryCount() {
  int32_t count = 0;
  for (int32_t index = 0; index < GetPropertyTableState().allocprop; ++index) {
    PropertyKey key = 0;
    int32_t next = -1;
    // A key of zero marks a free entry. The read is tested first because key starts at zero, and
    // an unreadable entry would otherwise count as free.
    if (ReadPropertyEntry(index, &key, &next) && key == 0) ++count;
  }
  return count;
}

int32_t LiveLinkCount() {
  int32_t count = 0;
  // A link record whose context key is zero is not in use and adds nothing.
  for (const DependencyLink& link : LinkRecords()) count += link.contextKey != 0 ? 1 : 0;
  return count;
}

// The key's storage class picks which chain of the links to follow: the dependents' for a context
// chain, the targets' for any other. The callback returns true to keep the walk going, so the ids
// come in chain order. Without the property the walk starts from kNoLink.
std::vector<int32_t> IdsOfChainForTest(CellId object, PropertyKey key) {
  std::vector<int32_t> links;
  const LinkChain chain =
      PropertyKeyStorageClass(key) == PropertyStorageClass::ContextChain ? LinkChain::Dependent
                                                                         : LinkChain::Target;
  WalkLinkChain(GetPropertyOr(object, key, kNoLink), chain, [&](LinkIndex index, const DependencyLink&) {
    links.push_back(index);
    return true;
  });
  return links;
}

std::string BlockTextForTest(BlockId block) {
  // A missing block gives a text that shows up in a failed comparison, and its size is never asked
  // for. Zero bytes inside a real block are kept, as the string is sized from the block.
  if (block < 0 || !HoldsBlock(block)) return "<none>";
  std::string text(static_cast<size_t>(BlockSize(block)), '\0');
  ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(text.data()), text.size()), block, 0,
                 static_cast<int32_t>(text.size()));
  return text;
}

}  // namespace korvel
