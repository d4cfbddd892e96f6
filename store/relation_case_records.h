#pragma once
// Every relation cell carries a case record in its property -45, made on first use: the
// first case its variable windows show, the last marked range of cases, and the block of
// its per-case state words (colour, selection, symbol).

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

// A new case's state word: no colour (0xFF), unselected, symbol 2, or symbol 0 when flag
// preference 54 ("Small Default Plot Symbol") is set.
uint16_t DefaultCaseWord();
// The relation's case count and its case record block (-45), made when it is missing:
// {0, 0, 0, a block of count default words}. Nothing is added when either block cannot be
// made.
bool GetRelationCaseRecord(CellId relation, int32_t* count, BlockId* record);
// The record's words, and the state block alone.
bool ReadRelationCaseRecord(CellId relation, int32_t* count, RelationCaseRecord* out);
bool GetRelationCaseStates(CellId relation, int32_t* count, BlockId* states);
bool WriteRelationCaseRecord(CellId relation, const RelationCaseRecord& record);
// Copies the relation's state words (its record made when missing) into a window's own
// per-case words under the copy and keep masks; the changes are what differed: 1 the
// selection, 2 the symbols, 4 the colours. The window's block must hold a word per case.
bool ApplySelectorToCaseWords(CellId relation, BlockId words, int32_t* changes);

}  // namespace korvel
