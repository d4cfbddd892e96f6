#pragma once
// A randomized object store for the whole-store passes: objects of every object kind with
// properties of every storage class (cells of every value kind, id lists, slot lists,
// record blocks of layouts 2, 3, 5, 6 and 7, block lists, raw blocks), dependency links
// between them, and objects that nothing reaches. The roots are the objects listed under
// the single-case relation's -105. Every reference count is what the recount rules give:
// objects that count themselves are only linked, value cells are owned once.
//
// Each object carries a unique tag under -18, so that tests can tell objects apart across
// a renumbering.

#include <cstdint>
#include <set>
#include <vector>

#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

inline constexpr PropertyKey kTagKey = -18;
inline constexpr PropertyKey kRootsKey = -105;

// Where a record layout keeps its ids, by byte offset.
struct RecordLayoutForTest {
  int16_t layout;
  PropertyKey key;
  int32_t size;
  std::vector<int32_t> cells;
  std::vector<int32_t> blocks;
};
const std::vector<RecordLayoutForTest>& RecordLayoutsForTest();
const RecordLayoutForTest* RecordLayoutOfKey(PropertyKey key);

struct RandomStoreOptions {
  uint32_t seed = 1;
  int32_t objects = 40;
  // Some raw blocks held by two objects, as a damaged store may have them.
  bool sharedBlocks = false;
};

struct RandomStore {
  std::vector<CellId> objects;
  std::vector<CellId> roots;
};

RandomStore BuildRandomStore(const RandomStoreOptions& options);

// What the roots reach, by the rules of marking: cells by kind, properties by class,
// records by layout; weak ids and links are not followed.
struct Reach {
  std::set<CellId> cells;
  std::set<BlockId> blocks;
};
Reach ReachFromRoots();

}  // namespace korvel
