#pragma once
// The name index: the formula compiler's way to find objects by their upper-case name. It
// lives in memory only, from its build to the next discard, and is discarded whenever a
// name may change.
//
// It answers as an index of names by hash would: for a hash, its objects in the order they
// were added. A hash table keeps them, so that names built in order (X1, X2, ...) cost what
// any others cost.

#include <cstdint>
#include <vector>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr int32_t kNameHashModulus = 8388352;  // 2 to the 23rd power less 256

// h := (h x 31 + b) mod 8388352 over the bytes.
int32_t HashCountedName(const CountedString& name);

struct NameIndexEntry {
  CellId object = kNoCell;
  int32_t next = -1;  // the next entry with the same hash, -1 ending the run
};

// One hash's run of entries, in the order added.
struct NameIndexRun {
  int32_t hash = 0;
  int32_t first = -1;
  int32_t last = -1;
};

struct NameIndexState {
  bool present = false;
  std::vector<NameIndexEntry> entries;
  std::vector<NameIndexRun> runs;
  // Open addressing over the runs: run index + 1, 0 for an empty slot; a power of two long.
  std::vector<int32_t> slots;
};

const NameIndexState& GetNameIndexState();
void ResetNameIndex();

// The index exists and holds an entry.
bool NameIndexExists();
// Makes an empty index when there is none; false when it cannot be made.
bool EnsureNameIndex();
// Adds an entry for the object under the upper-case name; nothing when the index does not
// exist. A failure to grow discards the whole index.
void AddNameIndexEntry(const CountedString& upperName, CellId object);
// The objects added under the name's hash, in the order they were added, whatever their
// names.
std::vector<CellId> NameIndexCandidates(const CountedString& upperName);
// Those of them whose upper-case stored name equals the name.
std::vector<CellId> FindNameIndexEntries(const CountedString& upperName);
using NameIndexRoutine = void (*)(CellId object, void* context);
// Calls the routine for each of them.
void FindNameIndexEntry(const CountedString& upperName, NameIndexRoutine routine, void* context);
// Frees the index; it is rebuilt when next needed.
void DiscardNameIndex();

}  // namespace korvel
