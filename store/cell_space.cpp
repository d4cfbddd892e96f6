/*
 * Keeps the cells of the store in one growable array, addressed by index, and manages their
 * allocation, reference counts and release. Free cells form a linked list through fcar; allocation
 * takes its head, and the space grows when the list is empty. Dropping the last reference to a
 * cell that owns something queues steps on a work list, so nested structures are released without
 * deep recursion. New cells are also left in a result slot, which the scope functions save and
 * restore. The remaining functions read and write a cell's words by kind, since the same word
 * means different things in different kinds.
 */
#include "store/cell_space.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <new>

#include "foundation/debug_assert.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/damage_flags.h"
#include "store/object_kinds.h"
#include "store/object_references.h"
#include "store/property_table.h"
#include "store/store_stamps.h"
#include "store/text_vectors.h"

namespace korvel {

namespace {

using enum CellKind;

CellSpaceState state;

// What a plain accessor reads, and writes into, for an id outside the space.
Cell blankCell;

// Growing the space can move the cells, so the span must be fetched again after any allocation. A
// trailing part smaller than one cell is left out by the division.
std::span<Cell> Cells() {
  const std::span<uint8_t> bytes = MemHandleBytes(state.cellspace);
  return {reinterpret_cast<Cell*>(bytes.data()), bytes.size() / sizeof(Cell)};
}

bool InSpace(CellId id) { return id >= 0 && id < state.cellCount; }

// The cell, or nullptr outside the space; valid until the space grows.
Cell* CellPointer(CellId id) {
  if (!InSpace(id)) return nullptr;
  const std::span<Cell> cells = Cells();
  // The recorded count can be larger than the handle's real size, so the index is checked against
  // the bytes as well.
  return static_cast<size_t>(id) < cells.size() ? &cells[static_cast<size_t>(id)] : nullptr;
}

// Null for a free cell as well as for an id outside the space, and without posting an error;
// callers that want one go on to CheckCell.
Cell* LivePointer(CellId id) {
  Cell* cell = CellPointer(id);
  return cell != nullptr && cell->kind != static_cast<uint16_t>(CellKind::KindFree) ? cell
                                                                                     : nullptr;
}

// Does no check of its own, so the id must already be known to lie in the space.
Cell& CellAt(CellId id) { return *CellPointer(id); }

Cell& PlainCell(CellId id) {
  Cell* cell = CellPointer(id);
  KORVEL_DEBUG_ASSERT(cell != nullptr, "cell id outside the cell space");
  if (cell == nullptr) {
    // Reset on each use, so that a value written through one bad id is not read back through the
    // next.
    blankCell = Cell{};
    return blankCell;
  }
  return *cell;
}

CellKind KindOf(const Cell& cell) { return static_cast<CellKind>(cell.kind); }

bool PostBadCell(ErrorCode code) {
  PostError(code);
  return false;
}

// Puts the cell at the front of the free list. With freeHead at 7, freeing cell 3 stores 7 in its
// fcar and makes 3 the head, so 3 is the next cell handed out.
void FreeCellRecord(CellId id, Cell& cell) {
  AdvanceCellStamp();
  cell.kind = static_cast<uint16_t>(KindFree);
  cell.fcar = state.freeHead;
  state.freeHead = id;
}

void FreeCellRecord(CellId id) { FreeCellRecord(id, CellAt(id)); }

// Kinds whose release frees nothing but the cell itself.
bool OwnsNothing(CellKind kind) {
  // The kinds listed here are the same ones that ReleaseContents handles. A kind that owns
  // something but is missing here would be freed at once and its contents would leak.
  switch (kind) {
    case KindString:
    case KindRelation:
    case KindCaseMapping:
    case KindMappingChain:
    case KindCaseIndexBlock:
    case KindCellList:
    case KindRefVal:
    case KindRefValList:
    case KindRefObj:
    case KindRefObjList:
    case KindObject:
    case KindFunctionCall:
    case KindTextVector:
    case KindStatement:
    case KindCodedObject:
    case KindAlias:
    case KindObject57:
    case KindIconObject:
    case KindTypedVector:
    case KindSmoother:
      return false;
    default:
      return true;
  }
}

void ForgetReferenceOf(CellId refObj, CellId object) {
  // The object may be gone, or (in a damaged store) hold another reference cell: only
  // its own reference is forgotten.
  if (!IsObjectCell(object)) return;
  // An object without the property yields kNoCell, which cannot equal the id of a live reference
  // cell, so nothing is forgotten then.
  if (GetPropertyOr(object, kOwnReferenceKey, kNoCell) == refObj) ForgetObjectReference(object);
}

// What an object's properties own is released by its kind's owner.
void ReleaseObjectOfKind(CellId id, CellKind kind) {
  ObjectReleaseByCellKind().Lookup(static_cast<int64_t>(kind))(id);
}

// Releases what the cell owns, by kind; the cell's words were copied before, so that the
// rules read what the cell held when its count reached 0. Cells are only queued here.
void ReleaseContents(CellId id, const Cell& words) {
  // Typed vectors and the list kinds keep their block in fcdr, strings and index blocks in fcar. A
  // wrong word here would treat a count as a block id.
  switch (KindOf(words)) {
    case KindString:
    case KindCaseIndexBlock:
      FreeBlockIfAny(words.fcar);
      break;
    case KindRelation:
    case KindObject:
    case KindFunctionCall:
    case KindStatement:
    case KindCodedObject:
    case KindObject57:
    case KindIconObject:
    case KindSmoother:
      ReleaseObjectOfKind(id, KindOf(words));
      break;
    case KindAlias:
      ReleaseObjectOfKind(id, KindAlias);
      // The alias also holds a cell in fcdr, which has to be released in addition to what its
      // properties own.
      ReleaseCellIfAny(words.fcdr);
      break;
    case KindCaseMapping:
      FreeBlockIfAny(words.fcar);
      ReleaseCellIfAny(words.fcdr);
      ReleaseCellIfAny(words.third);
      break;
    case KindMappingChain:
    case KindRefVal:
      ReleaseCellIfAny(words.fcar);
      ReleaseCellIfAny(words.fcdr);
      break;
    case KindCellList:
    case KindRefValList:
    case KindRefObjList:
      if (words.fcdr >= 0) ReleaseCellBlock(words.fcdr);
      break;
    case KindRefObj:
      if (words.fcar >= 0) ForgetReferenceOf(id, words.fcar);
      break;
    case KindTextVector:
      FreeTextVector(TextVector{words.fcar, words.fcdr, words.third});
      break;
    case KindTypedVector:
      FreeBlockIfAny(words.fcdr);
      break;
    default:
      break;
  }
}

bool PushReleaseStep(ReleaseStep step) {
  try {
    state.releaseWork.push_back(step);
    return true;
  } catch (const std::bad_alloc&) {
    // The cell is kept: a leak until the next Clean Datafile, never a cell freed twice.
    PostError(kOutOfMemory);
    return false;
  }
}

// Steps pushed since mark run in the order they were pushed.
void OrderStepsFrom(size_t mark) {
  // The list is popped from the back, so pushing A then B would run B first; reversing that
  // stretch makes A come out first.
  std::reverse(state.releaseWork.begin() + static_cast<std::ptrdiff_t>(mark),
               state.releaseWork.end());
}

// One reference less. At the last one the cell's contents are released before the cell
// is freed, in the order a recursive release would take, but from the work list.
void DropReference(CellId id) {
  Cell* live = LivePointer(id);
  if (live == nullptr) {
    // Called just to post the error that fits, a bad id or a free cell.
    CheckCell(id);
    return;
  }
  Cell& cell = *live;
  // A saturated count stays; a count of 0 belongs to a cell whose release is already
  // under way (a structure that reaches itself), which must not be released twice.
  if (cell.refCount == kSaturatedRefCount || cell.refCount == 0) return;
  if (cell.refCount > 1) {
    --cell.refCount;
    return;
  }
  const Cell words = cell;
  if (OwnsNothing(KindOf(words))) {
    cell.refCount = 0;
    FreeCellRecord(id, cell);
    return;
  }
  // The finishing step goes in below the steps for the contents and so runs after them. For a list
  // L of A and B the stack becomes L, B, A: A is released, then B, then L is freed. If the push
  // fails the count is still 1 and the cell stays live.
  if (!PushReleaseStep({id, true})) return;
  // Zero marks the release as under way, which the early return above relies on when the structure
  // leads back to this cell.
  CellAt(id).refCount = 0;
  const size_t mark = state.releaseWork.size();
  ReleaseContents(id, words);
  OrderStepsFrom(mark);
}

void DrainReleases() {
  // Dropping a reference may push further steps, so the loop runs until the list is empty and not
  // for a fixed number. The releasing flag must be set meanwhile, or nested releases would start
  // draining by themselves.
  while (!state.releaseWork.empty()) {
    const ReleaseStep step = state.releaseWork.back();
    state.releaseWork.pop_back();
    if (step.finish) {
      FreeCellRecord(step.cell);
    } else {
      DropReference(step.cell);
    }
  }
}

// Infinities and NaN go straight to the cast, which keeps them; a finite 1e300 becomes positive
// infinity.
float ToStoredFloat(double value) {
  // Out of the float range the conversion is undefined; IEEE rounding gives an infinity.
  if (std::isfinite(value) && std::fabs(value) > static_cast<double>(FLT_MAX)) {
    return value > 0 ? INFINITY : -INFINITY;
  }
  return static_cast<float>(value);
}

double FloatFromWord(int32_t word) { return static_cast<double>(std::bit_cast<float>(word)); }

int32_t WordFromFloat(const double* value) { return std::bit_cast<int32_t>(ToStoredFloat(*value)); }

uint16_t LowHalf(int32_t word) { return static_cast<uint16_t>(static_cast<uint32_t>(word)); }
uint16_t HighHalf(int32_t word) { return static_cast<uint16_t>(static_cast<uint32_t>(word) >> 16); }
// Keeps the upper 16 bits: -1 with a low half of 300 becomes 0xFFFF012C. Working unsigned avoids
// sign extension.
int32_t WithLowHalf(int32_t word, uint16_t low) {
  return static_cast<int32_t>((static_cast<uint32_t>(word) & 0xFFFF0000u) | low);
}

// Follows kind-17 chains down to their kind-16 mapping; -1 when the chain breaks or loops.
CellId MappingAtFoot(CellId id) {
  // A chain without a loop cannot pass through more cells than the space has, so running out of
  // steps means a loop.
  for (int32_t steps = 0; IsLiveCell(id) && steps <= state.cellCount; ++steps) {
    const Cell& cell = CellAt(id);
    if (KindOf(cell) == KindCaseMapping) return id;
    if (KindOf(cell) != KindMappingChain) return kNoCell;
    id = cell.fcar;
  }
  return kNoCell;
}

}  // namespace

const CellSpaceState& GetCellSpaceState() { return state; }
// The stamp advances when the reference is taken, not when it is written through. A caller that
// holds on to it and writes later does so without a new stamp.
CellSpaceState& MutableCellSpaceState() {
  AdvanceCellStamp();
  return state;
}
// Puts the state back to its defaults without freeing the handles it names; FreeCellSpace is the
// function that frees them.
void ResetCellSpaceState() {
  AdvanceCellStamp();
  state = CellSpaceState{};
}

std::span<Cell> CellRecords() {
  AdvanceCellStamp();
  const std::span<Cell> cells = Cells();
  // Trimmed to the smaller of the recorded count and what the handle holds, with a negative count
  // taken as zero.
  return cells.first(std::min(cells.size(), static_cast<size_t>(std::max(state.cellCount, 0))));
}

std::span<const Cell> CellRecordsToRead() {
  const std::span<const Cell> cells = Cells();
  return cells.first(std::min(cells.size(), static_cast<size_t>(std::max(state.cellCount, 0))));
}

// In a fresh space the error cell gets id 0 and the single-case relation id 1, since the new free
// list starts at 0. Any failure frees the whole space again.
bool NewCellSpace() {
  FreeCellSpace();
  if (!AllocEmptyMemHandle(&state.cellspace)) return false;
  CellId error = kNoCell;
  if (!AllocateCell(&error) || !MakeSingleCaseRelation()) {
    FreeCellSpace();
    return false;
  }
  CellAt(error) = Cell{static_cast<uint16_t>(KindError), 1, -1, -1, -1};
  state.errorCell = error;
  // Both allocations left their id in the result slot, and neither is a result for a caller.
  state.resultSlot = kNoCell;
  return true;
}

// Drops the array as a whole. The cells are not released one by one, so blocks they name are not
// freed here.
void FreeCellSpace() {
  AdvanceCellStamp();
  FreeMemHandleVar(&state.cellspace);
  FreeMemHandleVar(&state.marks);
  FreeMemHandleVar(&state.counts);
  FreeMemHandleVar(&state.compactionMap);
  state.newIds = {};
  state.merge = CellMergeState{};
  state.cellCount = 0;
  state.freeHead = kNoCell;
  state.errorCell = kNoCell;
  state.singleCaseRelation = kNoCell;
  state.resultSlot = kNoCell;
  state.releaseWork.clear();
  state.releasing = false;
}

bool MakeSingleCaseRelation() {
  CellId relation = kNoCell;
  if (!AllocateCell(&relation)) return false;
  // For a relation fcdr is the case count, here 1. The count of 1 is the store's own reference,
  // and -1 in fcar is an empty property chain.
  CellAt(relation) = Cell{static_cast<uint16_t>(KindRelation), 1, -1, 1, 0};
  state.singleCaseRelation = relation;
  return true;
}

bool GrowCellSpace() {
  if (!IsLiveMemHandle(state.cellspace)) return PostBadCell(kBadIdError);
  const auto count = static_cast<uint32_t>(state.cellCount);
  // Grows by a quarter plus 20: an empty space goes to 20 cells, then to 45, then to 76. The
  // 64-bit sum cannot overflow before it is cut to the maximum.
  const int64_t wanted = static_cast<int64_t>(count) + count / 4 + 20;
  const auto grown = static_cast<int32_t>(std::min<int64_t>(wanted, kMaxCellCount));
  // At the maximum there is nothing to gain, which counts as being out of memory.
  if (grown <= state.cellCount) return PostBadCell(kOutOfMemory);
  if (!ResizeMemHandle(state.cellspace, grown * static_cast<int32_t>(sizeof(Cell)))) return false;
  AdvanceCellStamp();  // the cells have moved
  std::span<Cell> cells = Cells();
  // Links the new cells in ascending order and joins the last one to the old free list, so the old
  // head must still be in place while this runs.
  for (CellId id = state.cellCount; id < grown; ++id) {
    cells[static_cast<size_t>(id)] =
        Cell{static_cast<uint16_t>(KindFree), 0, id + 1 < grown ? id + 1 : state.freeHead, -1, -1};
  }
  state.freeHead = state.cellCount;
  state.cellCount = grown;
  return true;
}

// The cell comes back off the free list but still marked free and with a count of 0. The caller
// has to write a kind and a count before other functions will treat it as live.
bool AllocateCell(CellId* out) {
  return NewCellRecord(Cell{static_cast<uint16_t>(KindFree), 0, -1, -1, -1}, out);
}

// The contents must not refer to a cell inside the space, because growing may move the cells
// before they are copied.
bool NewCellRecord(const Cell& contents, CellId* out) {
  if (state.freeHead == kNoCell && !GrowCellSpace()) return false;
  const CellId head = state.freeHead;
  Cell* cell = CellPointer(head);
  // A damaged free list must not hand out a cell that is in use: the list is dropped (its
  // cells stay unused until the next Clean Datafile) and the allocation fails.
  if (cell == nullptr || KindOf(*cell) != KindFree) {
    state.freeHead = kNoCell;
    MarkDamaged();
    return PostBadCell(kBadIdError);
  }
  // The link to the next free cell is in fcar, so it has to be read before the contents overwrite
  // it.
  state.freeHead = cell->fcar;
  AdvanceCellStamp();
  *cell = contents;
  state.resultSlot = head;
  *out = head;
  return true;
}

CellId ErrorCell() { return state.errorCell; }
CellId SingleCaseRelation() { return state.singleCaseRelation; }

CellId RetainSingleCaseRelation() { return RetainCellId(state.singleCaseRelation); }

// Tells the two failures apart: kBadIdError for an id outside the space and kFreeCellError for a
// cell that is not in use.
bool CheckCell(CellId id) {
  const Cell* cell = CellPointer(id);
  if (cell == nullptr) return PostBadCell(kBadIdError);
  if (KindOf(*cell) == KindFree) return PostBadCell(kFreeCellError);
  return true;
}

bool IsLiveCell(CellId id) { return LivePointer(id) != nullptr; }

// The pointer stays valid until the space grows, so it should not be held across an allocation.
const Cell* FindLiveCell(CellId id) { return LivePointer(id); }

void RetainCell(CellId id) {
  Cell* cell = LivePointer(id);
  if (cell == nullptr) {
    CheckCell(id);
    return;
  }
  // The count stops at the saturated value and does not wrap. A release leaves a saturated count
  // alone, so such a cell stays for good.
  if (cell->refCount < kSaturatedRefCount) ++cell->refCount;
}

CellId RetainCellId(CellId id) {
  RetainCell(id);
  return id;
}

void RetainCellIfAny(CellId id) {
  if (id >= 0) RetainCell(id);
}

void ReleaseCell(CellId id) {
  if (!state.releasing) {
    // Most releases only lower a count or free a scalar; they need no work list.
    const Cell* cell = LivePointer(id);
    if (cell == nullptr || cell->refCount != 1 || OwnsNothing(KindOf(*cell))) {
      DropReference(id);
      return;
    }
  }
  // When this is the outermost batch, its destructor runs the queued step and whatever follows
  // from it before the call returns. Inside another batch the step just waits.
  DeferredReleases batch;
  PushReleaseStep({id, false});
}

void ReleaseCellIfAny(CellId id) {
  if (id >= 0) ReleaseCell(id);
}

// Batches nest: the one that finds no release in progress becomes the outer one and does the
// draining, while inner ones just let their steps pile up.
DeferredReleases::DeferredReleases()
    : outer_(!state.releasing), mark_(state.releaseWork.size()) {
  state.releasing = true;
}

DeferredReleases::~DeferredReleases() {
  if (!outer_) return;
  // Turns the batch's own steps round so that cells are released in the order the caller asked
  // for.
  OrderStepsFrom(mark_);
  DrainReleases();
  // Cleared after draining, so that releases made by the steps themselves are queued and do not
  // start a nested drain.
  state.releasing = false;
}

void RetainCellBlock(BlockId block) {
  LockedBlock locked(block, LockedBlock::Access::Read);
  if (!locked.ok()) return;
  const std::span<uint8_t> bytes = locked.bytes();
  // Empty slots hold negative ids and are skipped, and a tail shorter than four bytes is ignored.
  for (size_t offset = 0; offset + 4 <= bytes.size(); offset += 4) {
    RetainCellIfAny(static_cast<CellId>(ReadUnalignedLong(bytes.data() + offset)));
  }
}

void ReleaseCellBlock(BlockId block) {
  // Declared first so that it is destroyed last: the elements are released after the block has
  // been unlocked and freed. If the block cannot be locked, neither the elements nor the block are
  // touched.
  DeferredReleases batch;
  {
    LockedBlock locked(block, LockedBlock::Access::Read);
    if (!locked.ok()) return;
    const std::span<uint8_t> bytes = locked.bytes();
    for (size_t offset = 0; offset + 4 <= bytes.size(); offset += 4) {
      ReleaseCellIfAny(static_cast<CellId>(ReadUnalignedLong(bytes.data() + offset)));
    }
  }
  FreeBlock(block);
}

bool DuplicateCellIdBlock(BlockId block, BlockId* out) {
  if (!DuplicateBlock(block, out)) return false;
  // The copied ids are new holders of the same cells, so each is counted again to balance the
  // later ReleaseCellBlock.
  RetainCellBlock(*out);
  return true;
}

CellId GetResultSlot() { return state.resultSlot; }
void SetResultSlot(CellId id) { state.resultSlot = id; }

void TakeResultCell(CellId* out) {
  *out = state.resultSlot;
  state.resultSlot = kNoCell;
}

bool FinishResultCell(CellId saved, CellId* out) {
  const bool built = state.resultSlot >= 0;
  if (built) *out = state.resultSlot;
  // The saved value goes back even when nothing was built. In that case the caller's variable is
  // left alone and the answer is false.
  state.resultSlot = saved;
  return built;
}

bool TakeResultCellChecked(CellId* out) {
  if (state.resultSlot == kNoCell) return false;
  *out = state.resultSlot;
  state.resultSlot = kNoCell;
  if (!ErrorPending()) return true;
  // The finished cell is dropped because of the pending error, but its id stays in the caller's
  // variable and must not be used after a false answer.
  ReleaseCellIfAny(*out);
  return false;
}

void ClearResultSlot() { state.resultSlot = kNoCell; }

// Lets one cell be built while another result is waiting. Leaving the scope without Finish
// restores the outer result.
ResultSlotScope::ResultSlotScope() : saved_(state.resultSlot) { state.resultSlot = kNoCell; }

ResultSlotScope::~ResultSlotScope() {
  if (!finished_) state.resultSlot = saved_;
}

bool ResultSlotScope::Finish(CellId* out) {
  finished_ = true;
  return FinishResultCell(saved_, out);
}

CellKind GetCellKind(CellId id) { return KindOf(PlainCell(id)); }
void SetCellKind(CellId id, CellKind kind) {
  AdvanceCellStamp();
  PlainCell(id).kind = static_cast<uint16_t>(kind);
}
uint16_t GetCellRefCount(CellId id) { return PlainCell(id).refCount; }
int32_t GetCellFcar(CellId id) { return PlainCell(id).fcar; }
void SetCellFcar(CellId id, int32_t value) {
  AdvanceCellStamp();
  PlainCell(id).fcar = value;
}
void ClearCellFcar(CellId id) {
  AdvanceCellStamp();
  PlainCell(id).fcar = -1;
}
int32_t GetCellFcdr(CellId id) { return PlainCell(id).fcdr; }
void SetCellFcdr(CellId id, int32_t value) { PlainCell(id).fcdr = value; }
int32_t GetCellThird(CellId id) { return PlainCell(id).third; }
void SetCellThird(CellId id, int32_t value) {
  AdvanceCellStamp();
  PlainCell(id).third = value;
}
uint16_t GetCellCode(CellId id) { return LowHalf(PlainCell(id).fcdr); }

// The code shares fcdr with an upper half that has to survive the write.
void SetCellCode(CellId id, uint16_t code) {
  Cell& cell = PlainCell(id);
  cell.fcdr = WithLowHalf(cell.fcdr, code);
}

uint16_t GetCellSubtype(CellId id) { return SubtypeOfCell(PlainCell(id)); }

void SetCellSubtype(CellId id, uint16_t subtype) {
  AdvanceCellStamp();
  Cell& cell = PlainCell(id);
  cell.third = WithLowHalf(cell.third, subtype);
}

uint16_t GetCellHighSubtype(CellId id) { return HighHalf(PlainCell(id).third); }

double GetCellNumber(CellId id) {
  const Cell& cell = PlainCell(id);
  // The low 32 bits are in fcar and the high ones in fcdr: 6.25 is stored as 0 and 0x40190000. The
  // unsigned casts keep a negative fcar from spilling ones into the upper half.
  const uint64_t bits = static_cast<uint32_t>(cell.fcar) |
                        static_cast<uint64_t>(static_cast<uint32_t>(cell.fcdr)) << 32;
  return std::bit_cast<double>(bits);
}

void SetCellNumber(CellId id, const double* value) {
  Cell& cell = PlainCell(id);
  const auto bits = std::bit_cast<uint64_t>(*value);
  cell.fcar = static_cast<int32_t>(static_cast<uint32_t>(bits));
  cell.fcdr = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
}

// The two values are kept as 32-bit floats, so a double such as 0.1 comes back rounded to float
// precision.
double GetFloatPairFirst(CellId id) { return FloatFromWord(PlainCell(id).fcar); }
void SetFloatPairFirst(CellId id, const double* value) {
  PlainCell(id).fcar = WordFromFloat(value);
}
double GetFloatPairSecond(CellId id) { return FloatFromWord(PlainCell(id).fcdr); }
void SetFloatPairSecond(CellId id, const double* value) {
  PlainCell(id).fcdr = WordFromFloat(value);
}
uint8_t GetCellByte(CellId id) { return static_cast<uint8_t>(PlainCell(id).fcar); }

// Widens without sign: a word of -1 gives 255 for code 3, 65535 for code 4 and -1 for code 5.
// Other codes leave the output untouched.
bool GetScalarBytes(CellId id, int32_t sizeCode, int32_t* out) {
  const int32_t word = PlainCell(id).fcar;
  switch (sizeCode) {
    case 3: *out = static_cast<uint8_t>(word); return true;
    case 4: *out = LowHalf(word); return true;
    case 5: *out = word; return true;
    default: return false;
  }
}

int32_t GetPropertyChainHead(CellId id) {
  const Cell* cell = LivePointer(id);
  if (cell == nullptr) {
    CheckCell(id);
    return -1;
  }
  // A live cell that is not an object gives -1 quietly, because its fcar holds something other
  // than a chain head.
  return IsObjectKind(KindOf(*cell)) ? cell->fcar : -1;
}

bool SetPropertyChainHead(CellId id, int32_t head) {
  Cell* cell = LivePointer(id);
  if (cell == nullptr || !IsObjectKind(KindOf(*cell))) return false;
  AdvanceCellStamp();
  cell->fcar = head;
  return true;
}

// Kinds that keep a code in fcdr have their head in third and the others have it in fcdr.
// SetRuntimeAttributeHead must follow the same split, and changing a cell's kind across it means
// moving the head.
int32_t GetRuntimeAttributeHead(CellId id) {
  const Cell& cell = PlainCell(id);
  switch (KindOf(cell)) {
    case KindObject:
    case KindObject57:
    case KindIconObject:
      return cell.fcdr;
    case KindFunctionCall:
    case KindStatement:
    case KindCodedObject:
      return cell.third;
    default:
      return -1;
  }
}

void SetRuntimeAttributeHead(CellId id, int32_t head) {
  Cell& cell = PlainCell(id);
  switch (KindOf(cell)) {
    case KindObject:
    case KindObject57:
    case KindIconObject:
      cell.fcdr = head;
      break;
    case KindFunctionCall:
    case KindStatement:
    case KindCodedObject:
      cell.third = head;
      break;
    default:
      break;
  }
}

Cell ReadCellRecord(CellId id) { return PlainCell(id); }
// Replaces the whole record, including the reference count, so the caller must supply the right
// one.
void WriteCellRecord(CellId id, const Cell& cell) {
  AdvanceCellStamp();
  PlainCell(id) = cell;
}

int32_t ScalarKindSize(CellKind kind) {
  switch (kind) {
    case KindInteger: return 4;
    case KindShortInteger: return 2;
    case KindByteInteger: return 1;
    case KindBoolean: return 1;
    case KindOneByte: return 1;
    case KindNumber: return 8;
    case KindUnsignedByte: return 1;
    case KindUnsignedShort: return 2;
    case KindUnsignedLong: return 4;
    case KindEightBytes: return 8;
    case KindFourBytes: return 4;
    case KindSignedByte: return 1;
    default: return -1;
  }
}

bool IsKnownElementType(int32_t type) {
  switch (type) {
    case 1: case 2: case 3: case 4: case 11: case 21: case 22: case 23: case 64:
      return true;
    default:
      return false;
  }
}

int32_t ElementTypeSize(ElementType type) {
  if (!IsKnownElementType(static_cast<int32_t>(type))) return -1;
  // Element types share their numbers with the scalar kinds, so the kind table also gives the
  // element size. The check before it keeps other kinds that have a size from passing as element
  // types.
  return ScalarKindSize(static_cast<CellKind>(type));
}

bool IsObjectCell(CellId id) {
  const Cell* cell = LivePointer(id);
  return cell != nullptr && IsObjectKind(KindOf(*cell));
}

bool IsScalarCell(CellId id) {
  if (!IsLiveCell(id)) return false;
  const Cell& cell = CellAt(id);
  switch (KindOf(cell)) {
    case KindInteger: case KindShortInteger: case KindByteInteger: case KindBoolean:
    case KindString: case KindNumber: case KindUnsignedByte: case KindUnsignedShort:
    case KindUnsignedLong: case KindRefVal: case KindRefObj: case KindSignedByte:
      return true;
    case KindRefValList:
    case KindRefObjList:
    case KindTypedVector:
      // A list or vector of one element counts as a scalar. The count is in fcar for these kinds
      // but in third for a text vector, whose fcar and fcdr name its two blocks.
      return cell.fcar == 1;
    case KindTextVector:
      return cell.third == 1;
    default:
      return false;
  }
}

void GetElementKind(CellId id, CellKind* elementKind, bool* single) {
  const Cell& cell = PlainCell(id);
  switch (KindOf(cell)) {
    case KindRefValList:
      *elementKind = KindRefVal;
      *single = cell.fcar == 1;
      break;
    case KindRefObjList:
      *elementKind = KindRefObj;
      *single = cell.fcar == 1;
      break;
    case KindTextVector:
      *elementKind = KindString;
      *single = cell.third == 1;
      break;
    case KindTypedVector:
      *elementKind = static_cast<CellKind>(LowHalf(cell.third));
      *single = cell.fcar == 1;
      break;
    // A plain cell list also ends up here and is reported as a single value of its own kind,
    // whatever its length.
    default:
      *elementKind = KindOf(cell);
      *single = true;
      break;
  }
}

bool GetValueLength(CellId id, int32_t* count) {
  if (id < 0 || !CheckCell(id)) return false;
  const Cell& cell = CellAt(id);
  switch (KindOf(cell)) {
    case KindCellList:
    case KindRefValList:
    case KindRefObjList:
    case KindTypedVector:
      *count = cell.fcar;
      break;
    case KindTextVector:
      *count = cell.third;
      break;
    default:
      *count = 1;
      break;
  }
  return true;
}

void GetMappingCell(CellId id, CellId* out) {
  *out = kNoCell;
  if (!IsLiveCell(id)) return;
  if (KindOf(CellAt(id)) == KindCaseMapping) *out = id;
  // Goes down one link only, so the result may itself be another chain; MappingAtFoot is the one
  // that goes all the way.
  if (KindOf(CellAt(id)) == KindMappingChain) *out = CellAt(id).fcar;
}

void CaseMappingBlock(CellId id, BlockId* out) {
  const CellId mapping = MappingAtFoot(id);
  *out = mapping >= 0 ? CellAt(mapping).fcar : kNoBlock;
}

void GetCaseIndexBlock(CellId id, BlockId* out) {
  *out = kNoBlock;
  if (!IsLiveCell(id)) return;
  const Cell& cell = CellAt(id);
  switch (KindOf(cell)) {
    case KindCaseMapping:
    case KindCaseIndexBlock:
      *out = cell.fcar;
      break;
    case KindMappingChain:
      CaseMappingBlock(id, out);
      break;
    case KindTypedVector:
      // A vector of longs can serve as a case index block directly; vectors of other element types
      // give kNoBlock.
      if (LowHalf(cell.third) == static_cast<uint16_t>(ElementType::Long)) *out = cell.fcdr;
      break;
    default:
      break;
  }
}

void MappingSourceRelation(CellId id, CellId* out) {
  // The source is taken from the mapping at the foot of the chain, and a broken or looping chain
  // gives kNoCell.
  const CellId mapping = MappingAtFoot(id);
  *out = mapping >= 0 ? CellAt(mapping).third : kNoCell;
}

void GetMappingTarget(CellId id, CellId* out) {
  *out = kNoCell;
  if (!IsLiveCell(id)) return;
  const Cell& cell = CellAt(id);
  // A chain names its target cell in fcdr, while a mapping has the target relation there and the
  // answer is read from that relation's properties.
  if (KindOf(cell) == KindMappingChain) *out = cell.fcdr;
  if (KindOf(cell) == KindCaseMapping && IsObjectCell(cell.fcdr)) {
    *out = GetPropertyOr(cell.fcdr, -106, kNoCell);
  }
}

void MappingSourceCaseCount(CellId id, int32_t* out) {
  CellId source = kNoCell;
  MappingSourceRelation(id, &source);
  *out = RelationCaseCount(source);
}

void MappingTargetCaseCount(CellId id, int32_t* out) {
  *out = 0;
  if (!IsLiveCell(id)) return;
  const Cell& cell = CellAt(id);
  if (KindOf(cell) == KindCaseMapping) *out = RelationCaseCount(cell.fcdr);
  // For a chain fcdr leads to another cell whose third word is the relation, one step further than
  // for a mapping.
  if (KindOf(cell) == KindMappingChain && IsLiveCell(cell.fcdr)) {
    *out = RelationCaseCount(CellAt(cell.fcdr).third);
  }
}

bool GetRelationCaseCount(CellId id, int32_t* out) {
  if (!IsLiveCell(id) || KindOf(CellAt(id)) != KindRelation) return false;
  *out = CellAt(id).fcdr;
  return true;
}

// Zero stands both for a relation with no cases and for an id that is not a live relation;
// GetRelationCaseCount tells them apart.
int32_t RelationCaseCount(CellId id) {
  int32_t count = 0;
  return GetRelationCaseCount(id, &count) ? count : 0;
}

}  // namespace korvel
