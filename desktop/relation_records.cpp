/*
 * Walks the fields of two relation records in their stored order, so the walker meets each id they
 * hold.
 */
#include "desktop/relation_records.h"

#include "store/record_walker.h"

namespace korvel {

void CaseFlagRecordVisitor() {
  WalkSkipLong();
  WalkSkipLong();
  WalkSkipLong();
  WalkBlockField();
}

void RelationRecordVisitor() {
  if (WalkReadWord() != 0) return;
  WalkBlockField();
  WalkBlockField();
  WalkBlockField();
  WalkBlockField();
  WalkCellField();
  WalkBlockField();
}

}  // namespace korvel
