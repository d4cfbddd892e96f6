#pragma once
// The link table in the datafile (the record count, the free head, then the 28-byte records)
// and its part of the whole-store passes: load, merge, mark and sweep, compaction and
// validation.
//
// Links are weak: marking reaches them only through their dependents' context chains and
// marks neither end. A link that survives must name two live objects and sit only in live
// chains, so the sweep and the validation take every link they free out of the chains of
// its ends that stay.

#include <cstdint>

#include "store/link_table.h"

namespace korvel {

// Reads the table at the read file's position; a file of the other platform is re-encoded
// record by record. A free head outside the table or naming a record in use becomes -1.
bool LoadLinkTable();

// Merge base := the record count.
void SetLinkMergeBase();
// Adds the merge base to an index that is not negative.
void ShiftMergedLinkIndex(LinkIndex* index);
// Appends the second file's records, after its cells and properties: free ones go on the
// free list, the others have their ends shifted as cell ids and their chain indices by the
// merge base.
bool MergeLinkTable();
// The records shrink to the merge base and the free head returns.
void UndoLinkMerge();

bool NewLinkMarks();
void FreeLinkMarks();
// Clears the marks, then marks every record on the free list.
void MarkFreeLinks();
// Marks the chain of a dependent from its head, by the dependent's next indices; a record
// reached a second time cuts the chain before it.
void MarkLinkChain(LinkIndex* head);
// The same without cutting: false, leaving the chain as it is, where MarkLinkChain would
// cut it.
bool MarkLinkChainUncut(LinkIndex head);
// Frees every unmarked record, and every marked one whose dependent or target was not
// marked (the cell mark array must still exist), taking each out of the chains of its
// marked ends.
void SweepLinks();

bool NewLinkCompactionMap();
void FreeLinkCompactionMap();
// Removes every free record and moves the others down.
void CompactLinkTable();
// A negative index stays; else it becomes its new index (-1 for a record that went).
void RenumberLinkIndex(LinkIndex* index);
// The ends (as cell ids) and the four chain indices of every record.
void RenumberLinkRecords();

// A negative record count becomes 0 and the records are fitted to the count; a free head
// outside the table becomes -1.
void CheckLinkTableSizes();
// A link whose dependent or target is not a live object is taken out of the chains of its
// live ends and freed.
void CheckLinkRecords();

}  // namespace korvel
