/*
 * Each visitor steps through one record layout with the walker's calls, whose order and widths
 * must match the stored fields, or later fields would be misread.
 */
#include "plots/smoother_records.h"

#include "store/record_walker.h"

namespace korvel {

void SmootherRecordVisitor5() {
  WalkSkipLong();
  WalkSkipLong();
  WalkBlockField();
  WalkCellField();
  WalkCellField();
  WalkCellField();
  WalkCellField();
  WalkBlockField();
  WalkBlockField();
}

void SmootherRecordVisitor6() {
  WalkSkipLong();
  WalkCellField();
  WalkCellField();
  WalkCellField();
  WalkBlockField();
}

void SmootherRecordVisitor7() {
  WalkSkipEight();
  WalkSkipLong();
  WalkBlockField();
  WalkBlockField();
  WalkBlockField();
}

}  // namespace korvel
