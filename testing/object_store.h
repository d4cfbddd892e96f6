#pragma once
// A new document's empty object store for tests: the scratch file, the block store, the
// cell space, the property table, the name table and the link table of an open document,
// made in SetUp and freed in TearDown.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/cell_space.h"
#include "store/property_keys.h"
#include "testing/store_image.h"

namespace korvel {

bool NewTestObjectStore();
void FreeTestObjectStore();

// A new integer cell, expecting success.
CellId IntegerCellForTest(int32_t value);
CellId NumberCellForTest(double value);
// A new untyped object (kind 49).
CellId ObjectCellForTest();
// A new named icon object of the kind, its name stored (none for an empty name).
CellId NamedObjectForTest(std::string_view name, uint16_t iconKind = 25);
// A new object made a relation of the given number of cases.
CellId RelationObjectForTest(int32_t cases);
// The same on the document's desktop; kNoCell when it has none.
CellId RelationOnDesktopForTest(int32_t cases);
// A new relation object of the cases with one member variable of that name, its items empty.
CellId MemberVariableForTest(std::string_view name, int32_t cases);
// A member variable of the relation object whose item i reads items[i] (Mac Roman bytes);
// kNoCell when it could not be made.
CellId MemberOfItemsForTest(CellId relationObject, std::string_view name,
                            const std::vector<std::string>& items);
// The items first, first + 1, ... as text, n of them.
std::vector<std::string> CountingItemsForTest(int32_t n, int32_t first = 0);
// What ObjectNameText answers for the object.
std::string NameOfObjectForTest(CellId object);
// A new window object of the kind with a state block (property -28) of the size, zeroed
// but for the kind in its first word.
CellId WindowObjectForTest(uint16_t kind, int32_t size);
// A byte of the window object's stored state block, not of the current window's cache.
uint8_t StoredStateByteForTest(CellId window, int32_t offset);
// Source and target relations of the case counts and a mapping between them (which holds
// the only references to both).
CellId CaseMappingForTest(int32_t sourceCases, int32_t targetCases, CellId* source,
                          CellId* target, BlockId* indices);

// The block's bytes as text; "<none>" for a block the store does not hold.
std::string BlockTextForTest(BlockId block);

// The ids of the live cells, in id order.
std::vector<CellId> LiveCells();
// Entries of the property table that are free (key 0).
int32_t FreePropertyEntryCount();
// Records of the link table that are in use.
int32_t LiveLinkCount();
// The links of the object's chain under a key, from its head.
std::vector<int32_t> IdsOfChainForTest(CellId object, PropertyKey key);

class ObjectStoreTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(NewTestObjectStore()); }
  void TearDown() override { FreeTestObjectStore(); }
};

}  // namespace korvel
