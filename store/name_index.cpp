/*
 * Finds the objects that carry a name through a hash of its upper-case form. Slots lead to runs,
 * one for each distinct hash, and a run leads to its entries, chained in the order they were
 * added. Different names can share a hash, so exact lookups compare the record's current name as
 * well. Entries are taken only after EnsureNameIndex, and discarding the index ends that until it
 * is called again.
 */
#include "store/name_index.h"

#include <algorithm>
#include <new>

#include "foundation/error_state.h"
#include "store/name_table.h"

namespace korvel {

namespace {

NameIndexState state;

// A power of two, and doubling keeps it one, as the masking of slot numbers requires.
constexpr size_t kFirstSlotCount = 64;

// The slot a hash starts probing at: the hashes of names that differ in their last byte lie
// close together, so they are spread first.
size_t HomeSlot(int32_t hash, size_t slotCount) {
  // Unsigned arithmetic lets the product wrap. With 64 slots, the neighbouring hashes 1 and 2
  // start at slots 51 and 38.
  const uint32_t mixed = static_cast<uint32_t>(hash) * 0x9E3779B1U;
  return static_cast<size_t>(mixed >> 7) & (slotCount - 1);
}

// The run of the hash, or -1.
int32_t FindRun(int32_t hash) {
  if (state.slots.empty()) return -1;
  const size_t mask = state.slots.size() - 1;
  // The loop has no other bound: it ends because at least half of the slots are empty.
  for (size_t slot = HomeSlot(hash, state.slots.size());; slot = (slot + 1) & mask) {
    // A slot stores the run number plus 1, so that 0 can mean empty.
    const int32_t entry = state.slots[slot];
    if (entry == 0) return -1;
    if (state.runs[static_cast<size_t>(entry - 1)].hash == hash) return entry - 1;
  }
}

void PlaceRun(int32_t run) {
  const size_t mask = state.slots.size() - 1;
  size_t slot = HomeSlot(state.runs[static_cast<size_t>(run)].hash, state.slots.size());
  while (state.slots[slot] != 0) slot = (slot + 1) & mask;
  state.slots[slot] = run + 1;
}

// Keeps the slots at most half full: places the new last run, with all the others when the
// slots grow.
void PlaceLastRun() {
  // The new run is already counted: 32 runs fit 64 slots, and the 33rd makes them 128. Every run
  // is then placed again, since its home slot depends on the slot count.
  if (state.runs.size() * 2 <= state.slots.size()) {
    PlaceRun(static_cast<int32_t>(state.runs.size() - 1));
    return;
  }
  state.slots.assign(std::max(kFirstSlotCount, state.slots.size() * 2), 0);
  for (size_t run = 0; run < state.runs.size(); ++run) PlaceRun(static_cast<int32_t>(run));
}

}  // namespace

const NameIndexState& GetNameIndexState() { return state; }
void ResetNameIndex() { state = NameIndexState{}; }

int32_t HashCountedName(const CountedString& name) {
  uint32_t hash = 0;
  for (uint8_t byte : CountedText(name)) {
    hash = (hash * 31 + byte) % static_cast<uint32_t>(kNameHashModulus);
  }
  return static_cast<int32_t>(hash);
}

// False until a first entry is added, even after EnsureNameIndex.
bool NameIndexExists() { return state.present && !state.entries.empty(); }

bool EnsureNameIndex() {
  state.present = true;
  return true;
}

void AddNameIndexEntry(const CountedString& upperName, CellId object) {
  if (!state.present) return;
  const int32_t hash = HashCountedName(upperName);
  try {
    const auto entry = static_cast<int32_t>(state.entries.size());
    state.entries.push_back(NameIndexEntry{object, -1});
    int32_t run = FindRun(hash);
    if (run < 0) {
      state.runs.push_back(NameIndexRun{hash, entry, entry});
      PlaceLastRun();
      return;
    }
    NameIndexRun& found = state.runs[static_cast<size_t>(run)];
    state.entries[static_cast<size_t>(found.last)].next = entry;
    found.last = entry;
  } catch (const std::bad_alloc&) {
    // The failure may have come after the entry was stored but before a run led to it, so the
    // whole index is dropped.
    DiscardNameIndex();
    PostError(kOutOfMemory);
  }
}

std::vector<CellId> NameIndexCandidates(const CountedString& upperName) {
  std::vector<CellId> candidates;
  const int32_t run = FindRun(HashCountedName(upperName));
  if (run < 0) return candidates;
  for (int32_t entry = state.runs[static_cast<size_t>(run)].first; entry >= 0;
       entry = state.entries[static_cast<size_t>(entry)].next) {
    candidates.push_back(state.entries[static_cast<size_t>(entry)].object);
  }
  return candidates;
}

std::vector<CellId> FindNameIndexEntries(const CountedString& upperName) {
  std::vector<CellId> found = NameIndexCandidates(upperName);
  CountedString name;
  std::erase_if(found, [&](CellId object) {
    return !GetUpperRecordName(object, &name) || CompareCountedStrings(name, upperName) != 0;
  });
  return found;
}

void FindNameIndexEntry(const CountedString& upperName, NameIndexRoutine routine, void* context) {
  // The routine may discard the index, so the objects are collected first.
  for (CellId object : FindNameIndexEntries(upperName)) routine(object, context);
}

void DiscardNameIndex() { state = NameIndexState{}; }

}  // namespace korvel
