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
#include <vector>

#include "foundation/hooks.h"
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

// An id field of a record, as a marking pass collects them in order (owned fields only).
enum class RecordFieldKind : uint8_t { Cell, Block, NestedRecord, BlockList };

struct RecordField {
  RecordFieldKind kind = RecordFieldKind::Cell;
  int32_t offset = 0;
  int32_t id = -1;
  RecordVisitor visitor = nullptr;  // of a nested record
};

// The walk in progress; saved and restored around every walk, so walks nest.
struct RecordWalkCursor {
  BlockId block = kNoBlock;
  int32_t size = 0;
  int32_t cursor = 0;
  WalkOperation operation = WalkOperation::Release;
  int32_t depth = 0;  // walks nested inside this one's
  // While set, a marking walk only collects the owned id fields instead of marking them.
  std::vector<RecordField>* fields = nullptr;
};

// Nested records come from stored data and may name the block that holds them: a walk
// nested deeper than this posts 712 and visits nothing.
inline constexpr int32_t kMaxRecordWalkDepth = 16;

const RecordWalkCursor& CurrentRecordWalk();
// The visitor of a layout; the empty visitor for a code outside 0 to 8 and for a layout whose
// visitor nobody filled. Layouts 0, 1 and 8 choose the visitor of the record's leading word:
// window kind, record type or smoother code.
RecordVisitor RecordLayoutVisitor(RecordLayoutCode layout);
void EmptyRecordVisitor();

// The registry of described records: each owner fills the rows of its records' visitors at
// start-up (startup/wiring.cpp). A row left empty is a record that holds ids not described
// yet.
// - layouts: by layout code, the records of one layout (2 the selector's case-flag record, 3
//   the relation record, 4 the plot records, 5 to 7 the smoother records). Rows 0, 1 and 8
//   are the walker's own: the record's leading word chooses from the tables below.
// - windowStates: layout 0 by window kind, the kind's state-block visitor (WindowStateVisitor
//   of the window operations by kind).
// - analysisRecords: layout 1 by record type.
// - smootherRecords: layout 8 by smoother code.
using RecordLayoutVisitorTable = KindTable<RecordVisitor, 9>;
struct RecordVisitorTables {
  RecordLayoutVisitorTable layouts{nullptr};
  KindTable<RecordVisitor, 36> windowStates{nullptr};
  KindTable<RecordVisitor, 32> analysisRecords{nullptr};
  KindTable<RecordVisitor, 264> smootherRecords{nullptr};

  void Clear() {
    layouts.Clear();
    windowStates.Clear();
    analysisRecords.Clear();
    smootherRecords.Clear();
  }
};
RecordVisitorTables& RecordVisitors();
// Empties every table of the registry.
void ResetRecordVisitors();

// Which records hold ids is told by their owners. Window state blocks of kinds outside 12 to
// 34 (the folder's, kind 11, among them), analysis records of types other than 2, 5, 13 and
// 14, and smoother records of codes other than 257 and 259 hold none unless their owner fills
// a row for them. Every other record, and every layout 2 to 7, is unknown until its owner
// fills its row of the registry: no whole-store pass may act on it.
bool IsRecordBlockKnown(BlockId block, RecordLayoutCode layout);

// A negative or invalid block (CheckBlockId) is not walked. Duplicate, merge shift,
// renumber, mark and count over an unknown record post 712 and answer false; releasing or
// validating one visits none of its ids.
bool WalkRecordBlock(BlockId block, RecordVisitor visitor, WalkOperation operation);
bool WalkRecordBlockByLayout(BlockId block, RecordLayoutCode layout, WalkOperation operation);
// Walks with Release, then frees the block.
void ReleaseRecordBlock(BlockId block, RecordLayoutCode layout);
// A copy of the block, walked with Duplicate: owned cells are retained, owned blocks and
// nested records copied, named ids kept.
bool DuplicateRecordBlock(BlockId block, BlockId* out, RecordLayoutCode layout);
bool ShiftRecordBlock(BlockId block, RecordLayoutCode layout);
bool RenumberRecordBlock(BlockId block, RecordLayoutCode layout);
bool MarkRecordBlock(BlockId block, RecordLayoutCode layout);
bool CountRecordBlockReferences(BlockId block, RecordLayoutCode layout);
void CheckRecordBlock(BlockId block, RecordLayoutCode layout);
// The owned id fields of the record in walk order, with the ids they hold, for a marking
// pass that follows them itself. Nothing is marked.
bool CollectRecordFields(BlockId block, RecordVisitor visitor, std::vector<RecordField>* out);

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
