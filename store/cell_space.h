#pragma once
// The cell space: every value and object of the open document is a 16-byte cell in one
// growable array, addressed by its index. A cell has a kind, a reference count and three
// 32-bit words whose meaning depends on the kind; cells 0 and 1 are the error cell and the
// single-case relation every document shares.
//
// Reference counts saturate: a cell that has reached 65535 references keeps that count and
// is never freed by a release, so a shared cell cannot wrap to a small count and be freed
// while it is still in use. Releasing is driven by a work list, not by recursion, so the
// depth of a nested structure is never the depth of the stack.

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "store/block_table.h"

namespace korvel {

using CellId = int32_t;
inline constexpr CellId kNoCell = -1;

enum class CellKind : uint16_t {
  KindInteger = 1,
  KindShortInteger = 2,
  KindByteInteger = 3,
  KindBoolean = 4,
  KindOneByte = 6,
  KindString = 7,
  KindError = 9,
  KindFree = 10,
  KindNumber = 11,
  KindRelation = 13,
  KindCaseMapping = 16,
  KindMappingChain = 17,
  KindCaseIndexBlock = 18,
  KindCellList = 19,
  KindFloatPair = 20,
  KindUnsignedByte = 21,
  KindUnsignedShort = 22,
  KindUnsignedLong = 23,
  KindRefVal = 28,
  KindRefValList = 29,
  KindEightBytes = 32,
  KindRefObj = 33,
  KindRefObjList = 34,
  KindShortScalar = 36,
  KindFourBytes = 37,
  KindObject = 49,
  KindFunctionCall = 50,
  KindTextVector = 51,
  KindStatement = 52,
  KindCodedObject = 53,
  KindAlias = 56,
  KindObject57 = 57,
  KindIconObject = 61,
  KindTypedVector = 63,
  KindSignedByte = 64,
  KindSmoother = 70,
  KindBlockHolder = 100,
};

// The element type of a typed vector, numbered like the scalar kinds of the same width.
enum class ElementType : uint16_t {
  Long = 1,
  Short = 2,
  Byte = 3,
  Boolean = 4,
  Double = 11,
  UnsignedByte = 21,
  UnsignedShort = 22,
  UnsignedLong = 23,
  SignedByte = 64,
};

struct Cell {
  uint16_t kind = 0;
  uint16_t refCount = 0;
  int32_t fcar = -1;
  int32_t fcdr = -1;
  int32_t third = -1;
};
static_assert(sizeof(Cell) == 16);

inline constexpr uint16_t kSaturatedRefCount = 65535;
inline constexpr ErrorCode kBadIdError = 712;
inline constexpr ErrorCode kFreeCellError = 713;
// The largest cell count whose array still fits one handle.
inline constexpr int32_t kMaxCellCount = INT32_MAX / static_cast<int32_t>(sizeof(Cell));

// A step of a release in progress: lower a cell's count, or free a cell whose contents
// have been released.
struct ReleaseStep {
  CellId cell = kNoCell;
  bool finish = false;
};

// A second datafile's cells being merged in: what the merge started from, so that it can be
// undone, and the merged file's two shared cells (as ids after shifting, -1 for none).
struct CellMergeState {
  bool active = false;
  int32_t base = 0;    // the cell count before the merge
  int32_t merged = 0;  // cells the merged file brought
  CellId mergedErrorCell = kNoCell;
  CellId mergedSingleCaseRelation = kNoCell;
  CellId savedFreeHead = kNoCell;
  uint16_t savedErrorCount = 0;
  uint16_t savedSingleCaseCount = 0;
};

struct CellSpaceState {
  MemHandle cellspace = kNoMemHandle;  // cellCount cells
  int32_t cellCount = 0;               // free cells included
  CellId freeHead = kNoCell;
  CellId errorCell = kNoCell;
  CellId singleCaseRelation = kNoCell;
  CellId resultSlot = kNoCell;
  std::vector<ReleaseStep> releaseWork;
  bool releasing = false;
  CellMergeState merge;
  // The side arrays of one Clean Datafile pass: a mark byte, a 16-bit counted reference
  // number and a 32-bit new id per cell.
  MemHandle marks = kNoMemHandle;
  MemHandle counts = kNoMemHandle;
  MemHandle compactionMap = kNoMemHandle;
  // The map's entries while it exists: every id of the store is renumbered through it.
  std::span<int32_t> newIds;
};

const CellSpaceState& GetCellSpaceState();
CellSpaceState& MutableCellSpaceState();
void ResetCellSpaceState();
// The cells themselves, for the whole-store passes; empty without a cell space. Valid until
// the space grows or shrinks.
std::span<Cell> CellRecords();
// The same for reading only, advancing nothing: valid while the cell stamp
// (store/store_stamps.h) stays the same, for a loop that looks at many cells.
std::span<const Cell> CellRecordsToRead();

// A new document's cell space: cells 0 and 1 are the error cell and the single-case
// relation. False, with the space freed, when either cannot be made.
bool NewCellSpace();
void FreeCellSpace();
bool MakeSingleCaseRelation();
bool GrowCellSpace();
// Takes a free cell (growing the space when none is left) and names it in the result
// slot; the caller sets its kind, count and words.
bool AllocateCell(CellId* out);
// The same, the new cell holding the contents.
bool NewCellRecord(const Cell& contents, CellId* out);

CellId ErrorCell();
CellId SingleCaseRelation();
CellId RetainSingleCaseRelation();

// True when the id names a live cell; else posts kBadIdError or kFreeCellError.
bool CheckCell(CellId id);
// The same test without posting anything.
bool IsLiveCell(CellId id);
// The live cell of the id, or nullptr; valid until the space grows.
const Cell* FindLiveCell(CellId id);

void RetainCell(CellId id);
CellId RetainCellId(CellId id);
void RetainCellIfAny(CellId id);
void ReleaseCell(CellId id);
void ReleaseCellIfAny(CellId id);
void RetainCellBlock(BlockId block);
// Releases every id of the block (-1 skipped), then frees the block.
void ReleaseCellBlock(BlockId block);
bool DuplicateCellIdBlock(BlockId block, BlockId* out);

// While one is alive, releases are only queued; they run, in the order they were made,
// when the outermost ends. Code that walks a structure while releasing what it holds opens
// one, so that no release changes the structure under the walk.
class DeferredReleases {
 public:
  DeferredReleases();
  ~DeferredReleases();
  DeferredReleases(const DeferredReleases&) = delete;
  DeferredReleases& operator=(const DeferredReleases&) = delete;

 private:
  bool outer_;
  size_t mark_;
};

// The result slot: the cell built last. Constructors save it, clear it, build, and hand
// the new cell back while restoring the saved value, so they nest.
CellId GetResultSlot();
void SetResultSlot(CellId id);
void TakeResultCell(CellId* out);
bool FinishResultCell(CellId saved, CellId* out);
bool TakeResultCellChecked(CellId* out);
void ClearResultSlot();

// Saves and clears the result slot for the life of a constructor; Finish hands the built
// cell back, and the saved value returns however the scope ends.
class ResultSlotScope {
 public:
  ResultSlotScope();
  ~ResultSlotScope();
  ResultSlotScope(const ResultSlotScope&) = delete;
  ResultSlotScope& operator=(const ResultSlotScope&) = delete;
  bool Finish(CellId* out);

 private:
  CellId saved_;
  bool finished_ = false;
};

// Plain field access without checks; a bad id is a fault of the caller (checked in debug
// builds, and harmless in release builds, where it reads a blank cell and writes nowhere).
CellKind GetCellKind(CellId id);
void SetCellKind(CellId id, CellKind kind);
uint16_t GetCellRefCount(CellId id);
int32_t GetCellFcar(CellId id);
void SetCellFcar(CellId id, int32_t value);
void ClearCellFcar(CellId id);
int32_t GetCellFcdr(CellId id);
void SetCellFcdr(CellId id, int32_t value);
int32_t GetCellThird(CellId id);
void SetCellThird(CellId id, int32_t value);
uint16_t GetCellCode(CellId id);
void SetCellCode(CellId id, uint16_t code);
uint16_t GetCellSubtype(CellId id);
// The same of a cell in hand: the low half of its third word.
inline uint16_t SubtypeOfCell(const Cell& cell) {
  return static_cast<uint16_t>(static_cast<uint32_t>(cell.third));
}
void SetCellSubtype(CellId id, uint16_t subtype);
uint16_t GetCellHighSubtype(CellId id);
double GetCellNumber(CellId id);
void SetCellNumber(CellId id, const double* value);
double GetFloatPairFirst(CellId id);
void SetFloatPairFirst(CellId id, const double* value);
double GetFloatPairSecond(CellId id);
void SetFloatPairSecond(CellId id, const double* value);
uint8_t GetCellByte(CellId id);
// Size code 3, 4 or 5: the low byte, the low 16 bits or the whole of fcar.
bool GetScalarBytes(CellId id, int32_t sizeCode, int32_t* out);
// The head of an object's property chain; -1 for a cell that is not an object, and -1
// with an error posted for a bad id. Setting it on a cell that is not an object does
// nothing and answers false.
int32_t GetPropertyChainHead(CellId id);
bool SetPropertyChainHead(CellId id, int32_t head);
// -1 for kinds that have no runtime attribute list; setting does nothing for them.
int32_t GetRuntimeAttributeHead(CellId id);
void SetRuntimeAttributeHead(CellId id, int32_t head);
Cell ReadCellRecord(CellId id);
void WriteCellRecord(CellId id, const Cell& cell);

// Queries.
int32_t ScalarKindSize(CellKind kind);
// Inline: walks over many objects ask it of every cell.
inline bool IsObjectKind(CellKind kind) {
  switch (kind) {
    case CellKind::KindRelation:
    case CellKind::KindObject:
    case CellKind::KindFunctionCall:
    case CellKind::KindStatement:
    case CellKind::KindCodedObject:
    case CellKind::KindAlias:
    case CellKind::KindObject57:
    case CellKind::KindIconObject:
    case CellKind::KindSmoother:
      return true;
    default:
      return false;
  }
}
bool IsObjectCell(CellId id);
bool IsScalarCell(CellId id);
void GetElementKind(CellId id, CellKind* elementKind, bool* single);
bool GetValueLength(CellId id, int32_t* count);
bool IsKnownElementType(int32_t type);
int32_t ElementTypeSize(ElementType type);

// Case mappings and relations; no checks beyond the kind.
void GetMappingCell(CellId id, CellId* out);
void CaseMappingBlock(CellId id, BlockId* out);
void GetCaseIndexBlock(CellId id, BlockId* out);
void MappingSourceRelation(CellId id, CellId* out);
void GetMappingTarget(CellId id, CellId* out);
void MappingSourceCaseCount(CellId id, int32_t* out);
void MappingTargetCaseCount(CellId id, int32_t* out);
bool GetRelationCaseCount(CellId id, int32_t* out);
int32_t RelationCaseCount(CellId id);

}  // namespace korvel
