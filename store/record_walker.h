#pragma once
// The record-block walker: records kept in blocks (window state blocks, analysis records,
// relation and smoother records) hold cell ids and block ids among their plain fields. Each
// record layout is described once by a visitor, straight-line code that calls one field step
// per field in order; the step does what the walk's operation needs with its field.
//
// A record may be shorter than its layout (a damaged or truncated block): a field that does
// not lie wholly inside the block is skipped without being acted on, and a word read there
// answers 0.

#include <cstdint>

#include "store/block_table.h"

namespace korvel {

enum class WalkOperation : uint16_t {
  Release = 1,
  Duplicate = 2,
  MergeShift = 3,
  Renumber = 4,
  Mark = 5,
  CountReferences = 6,
  Validate = 7,
};

using RecordLayoutCode = int16_t;
using RecordVisitor = void (*)();

inline constexpr RecordLayoutCode kWindowStateLayout = 0;
inline constexpr RecordLayoutCode kAnalysisRecordLayout = 1;
inline constexpr RecordLayoutCode kCaseFlagRecordLayout = 2;
inline constexpr RecordLayoutCode kRelationRecordLayout = 3;
inline constexpr RecordLayoutCode kPlotRecordsLayout = 4;
inline constexpr RecordLayoutCode kSmootherRecord5Layout = 5;
inline constexpr RecordLayoutCode kSmootherRecord6Layout = 6;
inline constexpr RecordLayoutCode kSmootherRecord7Layout = 7;
inline constexpr RecordLayoutCode kSmootherRecord8Layout = 8;

// The walk in progress; saved and restored around every walk, so walks nest.
struct RecordWalkCursor {
  BlockId block = kNoBlock;
  int32_t size = 0;
  int32_t cursor = 0;
  WalkOperation operation = WalkOperation::Release;
};

const RecordWalkCursor& CurrentRecordWalk();
// The visitor of a layout; the empty visitor for a code outside 0 to 8.
RecordVisitor RecordLayoutVisitor(RecordLayoutCode layout);
void EmptyRecordVisitor();

// A negative or invalid block (CheckBlockId) is not walked.
void WalkRecordBlock(BlockId block, RecordVisitor visitor, WalkOperation operation);
void WalkRecordBlockByLayout(BlockId block, RecordLayoutCode layout, WalkOperation operation);
// Walks with Release, then frees the block.
void ReleaseRecordBlock(BlockId block, RecordLayoutCode layout);
// A copy of the block, walked with Duplicate: owned cells are retained, owned blocks and
// nested records copied, named ids kept.
bool DuplicateRecordBlock(BlockId block, BlockId* out, RecordLayoutCode layout);

// Frees every block a block list names (-1 skipped), then the list.
void FreeBlockList(BlockId list);

// Field steps, called by visitors; each leaves the cursor after its field.
void WalkAlign2();
void WalkAlign4();
void WalkAlign8();
void WalkSkipByte();
void WalkSkipWord();
uint16_t WalkReadWord();
void WalkSkipLong();
void WalkSkipDouble();
void WalkSkipEight();
void WalkSkip17();
void WalkSkip32();
void WalkCellField();
void WalkWeakCellField();
void WalkBlockField();
void WalkWeakBlockField();
void WalkNestedRecordBlock(RecordVisitor visitor);
void WalkBlockListField();
int32_t WalkGetCursor();
void WalkSetCursor(int32_t cursor);
int32_t WalkBytesLeft();

}  // namespace korvel
