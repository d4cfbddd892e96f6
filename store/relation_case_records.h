#pragma once
// Every relation cell carries a case record in its property -45, made on first use: the
// first case its variable windows show, the last marked range of cases, and the block of
// its per-case state words (colour, selection, symbol).

#include <cstddef>
#include <cstdint>

#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

struct RelationCaseRecord {
  int32_t firstVisibleCase = 0;
  int32_t selectionStart = 0;
  int32_t selectionEnd = 0;  // -1: the selection is given by the state bits alone
  int32_t states = kNoBlock;  // one 16-bit state word per case
};
static_assert(sizeof(RelationCaseRecord) == 16);
static_assert(offsetof(RelationCaseRecord, firstVisibleCase) == 0);
static_assert(offsetof(RelationCaseRecord, selectionStart) == 4);
static_assert(offsetof(RelationCaseRecord, selectionEnd) == 8);
static_assert(offsetof(RelationCaseRecord, states) == 12);

// A new case's state word: no colour (0xFF), unselected, symbol 2, or symbol 0 when flag
// preference 54 ("Small Default Plot Symbol") is set.
uint16_t DefaultCaseWord();
// The relation's case count and its case record block (-45), made when it is missing:
// {0, 0, 0, a block of count default words}. Nothing is added when either block cannot be
// made. A record from a file whose block is no live block of 16 bytes is made again, and one
// whose state block is no live block of count words gets one (new words default); either
// marks the document damaged.
bool GetRelationCaseRecord(CellId relation, int32_t* count, BlockId* record);
// The record's words, and the state block alone.
bool ReadRelationCaseRecord(CellId relation, int32_t* count, RelationCaseRecord* out);
bool GetRelationCaseStates(CellId relation, int32_t* count, BlockId* states);
bool WriteRelationCaseRecord(CellId relation, const RelationCaseRecord& record);
// A new relation cell of count cases whose record is {0, 0, -1, states}: the selection is what
// the words' bits say. The record owns the block from then on; on failure the caller keeps it.
bool NewRelationWithStates(int32_t count, BlockId states, CellId* out);
// Before a case operation changes a shared relation cell: the caller's reference moves to a new
// cell of the same cases whose record (when the old one had one) holds a copy of the state
// words. Nothing changes while the caller holds the only reference, nor on failure.
bool MakeRelationPrivate(CellId* relation);
// Copies the relation's state words (its record made when missing) into a window's own
// per-case words under the copy and keep masks; the changes are what differed: 1 the
// selection, 2 the symbols, 4 the colours. The window's block must hold a word per case.
bool ApplySelectorToCaseWords(CellId relation, BlockId words, int32_t* changes);

}  // namespace korvel
