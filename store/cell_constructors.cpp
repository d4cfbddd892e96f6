/*
 * Makes cells by packing their contents into the words fcar, fcdr and third beside a kind and a
 * reference count of 1. A constructor runs a build step inside Construct, which moves the finished
 * cell from the result slot to the out argument; the builders at the end stop at the slot.
 * Functions that first allocate a block or text vector free it again when no cell can be made,
 * since a failed constructor has not taken it. Cells that hold other cells retain them only once
 * they exist themselves, and some object kinds are reported to the orphan check as the last step.
 */
#include "store/cell_constructors.h"
#include "store/object_events.h"

#include <array>
#include <bit>
#include <cstring>

#include "store/block_content.h"
#include "store/block_store.h"
#include "store/text_vector_builders.h"

namespace korvel {

namespace {

using enum CellKind;

// Allocates a cell holding the words with a count of 1, left in the result slot.
bool BuildCell(CellKind kind, int32_t fcar, int32_t fcdr, int32_t third) {
  // The id is not passed on; callers pick the new cell up from the result slot.
  CellId id = kNoCell;
  return NewCellRecord(Cell{static_cast<uint16_t>(kind), 1, fcar, fcdr, third}, &id);
}

// The scope brackets the build so that constructors can nest: Finish hands the built cell to out,
// and an early return leaves the slot to the scope.
template <typename Build>
bool Construct(CellId* out, Build build) {
  ResultSlotScope scope;
  if (!build()) return false;
  return scope.Finish(out);
}

// Constructs, then queues the new object for the orphan check.
template <typename Build>
bool ConstructQueued(CellId* out, Build build) {
  if (!Construct(out, build)) return false;
  // The hook is told the id in out, so this must follow a successful Construct.
  ObjectMayBeUnheldHook().Tell(*out);
  return true;
}

// The handle becomes a block held by a new cell; a failure leaves the handle the caller's.
bool BuildOverHandle(MemHandle handle, CellKind kind, int32_t count, int32_t type) {
  // The cell is made first, as an error cell whose words are all -1, so that adopting the handle
  // is the last step that can fail. Until then the cell names no block, and giving it up cannot
  // touch the caller's handle.
  if (!BuildCell(KindError, -1, -1, -1)) return false;
  const CellId cell = GetResultSlot();
  BlockId block = kNoBlock;
  if (!AdoptHandleAsBlock(handle, &block)) {
    ReleaseCell(cell);
    // The slot still names the cell just released, so it is emptied before the failure is
    // reported.
    SetResultSlot(kNoCell);
    return false;
  }
  // The whole record is replaced, so the reference count of 1 has to be written again.
  WriteCellRecord(cell, Cell{static_cast<uint16_t>(kind), 1, count, block, type});
  return true;
}

// Lays a vector out as count, block, element type; BuildOverHandle writes the same order and the
// two must agree.
bool BuildTypedVector(ElementType type, BlockId block, int32_t count) {
  return BuildCell(KindTypedVector, count, block, static_cast<int32_t>(type));
}

// On success the cell owns the block, and the id in block is there for the caller to fill in the
// elements. On failure the block is freed and the id reset, so the caller has nothing to release.
bool NewOwnedVector(ElementType type, int32_t count, BlockId* block, CellId* out) {
  *block = kNoBlock;
  const int32_t size = ElementTypeSize(type);
  // A negative size marks a type that has no elements to allocate, and is refused before any block
  // is made.
  if (size < 0) {
    PostError(kBadIdError);
    return false;
  }
  if (!NewBlockOfElements(count, size, block)) return false;
  if (NewTypedVectorCell(type, *block, count, out)) return true;
  FreeBlock(*block);
  *block = kNoBlock;
  return false;
}

bool NewVectorFromHandle(MemHandle handle, int32_t count, ElementType type, CellId* out) {
  return Construct(out, [&] { return BuildTypedVectorCellFromHandle(handle, count, type); });
}

// A kind-49 object becomes one whose code sits in fcdr and whose runtime attribute head
// moves to the third word.
bool ConvertObject(CellId object, CellKind kind, uint16_t code) {
  if (!IsLiveCell(object) || GetCellKind(object) != KindObject) return false;
  // The attribute head must be read before the code overwrites fcdr. For an object fresh from
  // NewObjectCell it is -1, so the converted cell has the same words as one made directly with
  // that code.
  const int32_t runtimeHead = GetCellFcdr(object);
  SetCellKind(object, kind);
  SetCellFcdr(object, code);
  SetCellThird(object, runtimeHead);
  ObjectMayBeUnheldHook().Tell(object);
  return true;
}

}  // namespace

bool NewNumberCell(const double* value, CellId* out) {
  return Construct(out, [&] { return BuildNumberCell(value); });
}

bool NewIntegerCell(int32_t value, CellId* out) {
  return Construct(out, [&] { return BuildCell(KindInteger, value, -1, -1); });
}

// The byte is stored as given, not reduced to 0 or 1.
bool NewBooleanCell(uint8_t value, CellId* out) {
  return Construct(out, [&] { return BuildCell(KindBoolean, value, -1, -1); });
}

bool NewFloatPairCell(const double* first, const double* second, CellId* out) {
  return Construct(out, [&] {
    // The words start at 0 and are filled through the result slot, where the new cell stays until
    // Construct finishes.
    if (!BuildCell(KindFloatPair, 0, 0, -1)) return false;
    SetFloatPairFirst(GetResultSlot(), first);
    SetFloatPairSecond(GetResultSlot(), second);
    return true;
  });
}

bool NewScalarCell(std::span<const uint8_t> payload, CellKind kind, CellId* out) {
  const int32_t size = ScalarKindSize(kind);
  // A payload longer than the kind needs is accepted and its extra bytes are ignored; a shorter
  // one is refused before a cell is made.
  if (size < 0 || payload.size() < static_cast<size_t>(size)) {
    PostError(kBadIdError);
    return false;
  }
  return Construct(out, [&] {
    if (!BuildCell(kind, 0, 0, -1)) return false;
    // The zeroed array pads short payloads: two bytes 12 34 fill fcar as 12 34 00 00, and fcdr is
    // then set to -1 because the size is below 8. An 8-byte payload fills both words.
    std::array<uint8_t, 8> words{};
    std::memcpy(words.data(), payload.data(), static_cast<size_t>(size));
    // Reading the record back keeps the kind, count and third word that BuildCell set while the
    // payload words are replaced.
    Cell cell = ReadCellRecord(GetResultSlot());
    std::memcpy(&cell.fcar, words.data(), 4);
    std::memcpy(&cell.fcdr, words.data() + 4, 4);
    if (size < 8) cell.fcdr = -1;
    WriteCellRecord(GetResultSlot(), cell);
    return true;
  });
}

bool NewStringCell(BlockId characters, CellId* out) {
  return Construct(out, [&] { return BuildCell(KindString, characters, -1, -1); });
}

bool NewStringCellFromPString(const CountedString& text, CellId* out) {
  BlockId block = kNoBlock;
  if (!NewBlockFromPString(text, &block)) return false;
  if (NewStringCell(block, out)) return true;
  // The block was made here and no cell took it, so it must be freed here.
  FreeBlock(block);
  return false;
}

// The words are the characters block, the end offsets block and the item count. On failure both
// blocks remain the caller's, which is why the two functions below free the vector themselves.
bool NewTextVectorCell(const TextVector& vector, CellId* out) {
  return Construct(out, [&] {
    return BuildCell(KindTextVector, vector.characters, vector.endOffsets, vector.count);
  });
}

bool NewTextVectorCellFromParts(std::span<const uint8_t> characters, std::span<const int32_t> ends,
                                CellId* out) {
  TextVector vector;
  if (!NewTextVectorFromParts(characters, ends, &vector)) return false;
  if (NewTextVectorCell(vector, out)) return true;
  FreeTextVector(vector);
  return false;
}

bool NewTextCellFromPString(const CountedString& text, CellId* out) {
  TextVector vector;
  if (!TextVectorFromPString(text, &vector)) return false;
  if (NewTextVectorCell(vector, out)) return true;
  FreeTextVector(vector);
  return false;
}

bool NewTypedVectorCell(ElementType type, BlockId block, int32_t count, CellId* out) {
  return Construct(out, [&] { return BuildTypedVector(type, block, count); });
}

bool NewTypedVector(ElementType type, int32_t count, BlockId* block, CellId* out) {
  return NewOwnedVector(type, count, block, out);
}

bool NewNumberVectorCell(BlockId block, int32_t count, CellId* out) {
  return NewTypedVectorCell(ElementType::Double, block, count, out);
}

bool NewLongVectorCell(BlockId block, int32_t count, CellId* out) {
  return NewTypedVectorCell(ElementType::Long, block, count, out);
}

bool NewBooleanVectorCell(BlockId block, int32_t count, CellId* out) {
  return NewTypedVectorCell(ElementType::Boolean, block, count, out);
}

bool NewNumberVector(int32_t count, BlockId* block, CellId* out) {
  return NewOwnedVector(ElementType::Double, count, block, out);
}

bool NewLongVector(int32_t count, BlockId* block, CellId* out) {
  return NewOwnedVector(ElementType::Long, count, block, out);
}

bool NewBooleanVector(int32_t count, BlockId* block, CellId* out) {
  return NewOwnedVector(ElementType::Boolean, count, block, out);
}

bool NewByteVector(int32_t count, BlockId* block, CellId* out) {
  return NewOwnedVector(ElementType::SignedByte, count, block, out);
}

bool NewTypedVectorCellFromHandle(ElementType type, MemHandle handle, int32_t count, CellId* out) {
  return NewVectorFromHandle(handle, count, type, out);
}

bool NewNumberVectorCellFromHandle(MemHandle handle, int32_t count, CellId* out) {
  return NewVectorFromHandle(handle, count, ElementType::Double, out);
}

bool NewBooleanVectorCellFromHandle(MemHandle handle, int32_t count, CellId* out) {
  return NewVectorFromHandle(handle, count, ElementType::Boolean, out);
}

bool NewLongVectorCellFromHandle(MemHandle handle, int32_t count, CellId* out) {
  return NewVectorFromHandle(handle, count, ElementType::Long, out);
}

bool NewByteVectorCellFromHandle(MemHandle handle, int32_t count, CellId* out) {
  return NewVectorFromHandle(handle, count, ElementType::SignedByte, out);
}

bool NewListCell(BlockId block, int32_t count, CellId* out) {
  return Construct(out, [&] { return BuildCell(KindCellList, count, block, -1); });
}

bool NewListCellFromHandle(MemHandle handle, int32_t count, CellId* out) {
  return Construct(out, [&] { return BuildListCellFromHandle(handle, count); });
}

bool NewReferenceListCell(CellKind elementKind, BlockId block, int32_t count, CellId* out) {
  CellKind kind = elementKind;
  // Both tests look at elementKind, not at the kind being changed, so one mapping cannot feed the
  // other.
  if (elementKind == KindRefVal) kind = KindRefValList;
  if (elementKind == KindRefObj) kind = KindRefObjList;
  return Construct(out, [&] { return BuildCell(kind, count, block, -1); });
}

bool NewCellIdBlock(int32_t count, BlockId* block) {
  if (!NewBlockOfLongs(count, block)) return false;
  LockedBlock locked(*block, LockedBlock::Access::Write);
  if (!locked.ok()) {
    FreeBlock(*block);
    *block = kNoBlock;
    return false;
  }
  // Filling with 0xFF bytes makes each 32-bit id 0xFFFFFFFF, which is -1.
  std::memset(locked.bytes().data(), 0xFF, locked.bytes().size());
  return true;
}

bool NewEmptyListCell(int32_t count, BlockId* block, CellId* out) {
  if (!NewCellIdBlock(count, block)) return false;
  if (NewListCell(*block, count, out)) return true;
  FreeBlock(*block);
  *block = kNoBlock;
  return false;
}

bool NewSingleIdListCell(int32_t value, CellId* out) {
  BlockId block = kNoBlock;
  if (!NewBlockOfLongs(1, &block)) return false;
  // Either failure, writing the id or making the cell, falls through to the one release of the
  // block. The value is not retained here, so the list takes over a reference the caller already
  // has.
  if (WriteBlockLong(block, 0, value) && NewListCell(block, 1, out)) return true;
  FreeBlock(block);
  return false;
}

bool NewRelationCell(int32_t caseCount, CellId* out) {
  return Construct(out, [&] { return BuildCell(KindRelation, -1, caseCount, 0); });
}

bool NewCaseMappingCell(BlockId indices, CellId target, CellId source, CellId* out) {
  if (!Construct(out, [&] { return BuildCell(KindCaseMapping, indices, target, source); })) {
    return false;
  }
  // Retaining after the cell exists means a failure leaves both reference counts as they were.
  RetainCellIfAny(target);
  RetainCellIfAny(source);
  return true;
}

bool NewCaseMappingFor(CellId target, CellId source, BlockId* indices, CellId* out) {
  // The block has one entry per source case, so a source of 5 cases gets 5 longs. The entries are
  // not filled here; the caller writes them through indices.
  if (!NewBlockOfLongs(RelationCaseCount(source), indices)) return false;
  if (NewCaseMappingCell(*indices, target, source, out)) return true;
  FreeBlock(*indices);
  *indices = kNoBlock;
  return false;
}

bool NewRefValCell(CellId first, CellId second, CellId* out) {
  if (!Construct(out, [&] { return BuildCell(KindRefVal, first, second, -1); })) return false;
  // Each argument is retained separately, so passing the same cell twice adds two references.
  RetainCellIfAny(first);
  RetainCellIfAny(second);
  return true;
}

bool NewRefObjCell(CellId object, CellId* out) {
  return Construct(out, [&] { return BuildCell(KindRefObj, object, -1, -1); });
}

// A plain object is not queued for the orphan check; converting it to one of the coded kinds does
// that.
bool NewObjectCell(CellId* out) {
  return Construct(out, [&] { return BuildCell(KindObject, -1, -1, -1); });
}

bool NewFunctionCallCell(uint16_t function, CellId* out) {
  return ConstructQueued(out, [&] { return BuildCell(KindFunctionCall, -1, function, -1); });
}

bool NewStatementCell(uint16_t statementKind, CellId* out) {
  return ConstructQueued(out, [&] { return BuildCell(KindStatement, -1, statementKind, -1); });
}

bool NewCodedObjectCell(uint16_t code, CellId* out) {
  return ConstructQueued(out, [&] { return BuildCell(KindCodedObject, -1, code, -1); });
}

// The icon kind goes into the third word, where the other queued kinds have their code in fcdr.
bool NewIconObjectCell(uint16_t iconKind, CellId* out) {
  return ConstructQueued(out, [&] { return BuildCell(KindIconObject, -1, -1, iconKind); });
}

bool NewAliasCell(CellId cell, CellId* out) {
  if (!Construct(out, [&] { return BuildCell(KindAlias, -1, cell, -1); })) return false;
  // The target is retained before the hook hears of the alias, which is why ConstructQueued, with
  // no step between the two, is not used.
  RetainCellIfAny(cell);
  ObjectMayBeUnheldHook().Tell(*out);
  return true;
}

bool NewSmootherCell(uint16_t smootherCode, CellId* out) {
  if (!NewObjectCell(out)) return false;
  SetCellKind(*out, KindSmoother);
  // The code fills the low half and the high half stays all ones, as in the -1 it replaces: code 5
  // is stored as 0xFFFF0005.
  SetCellFcdr(*out, static_cast<int32_t>(0xFFFF0000u | smootherCode));
  return true;
}

bool MakeFunctionCallObject(CellId object, uint16_t function) {
  return ConvertObject(object, KindFunctionCall, function);
}

bool MakeStatementObject(CellId object, uint16_t statementKind) {
  return ConvertObject(object, KindStatement, statementKind);
}

bool MakeCodedObject(CellId object, uint16_t code) {
  return ConvertObject(object, KindCodedObject, code);
}

// ConvertObject does not fit here: an icon object keeps its attribute head in fcdr, and the icon
// kind takes the third word instead.
bool MakeIconObject(CellId object, uint16_t iconKind) {
  if (!IsLiveCell(object) || GetCellKind(object) != KindObject) return false;
  SetCellKind(object, KindIconObject);
  SetCellThird(object, iconKind);
  ObjectMayBeUnheldHook().Tell(object);
  return true;
}

// The low 32 bits of the double go to fcar and the high 32 to fcdr, whatever the byte order of the
// machine. For 1.0, with bits 0x3FF0000000000000, fcar is 0 and fcdr is 0x3FF00000.
bool BuildNumberCell(const double* value) {
  const auto bits = std::bit_cast<uint64_t>(*value);
  return BuildCell(KindNumber, static_cast<int32_t>(static_cast<uint32_t>(bits)),
                   static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)), -1);
}

bool WrapBlockAsTypedVector(BlockId block, int32_t count, ElementType type) {
  return BuildTypedVector(type, block, count);
}

bool BuildTypedVectorCellFromHandle(MemHandle handle, int32_t count, ElementType type) {
  return BuildOverHandle(handle, KindTypedVector, count, static_cast<int32_t>(type));
}

bool BuildNumberVectorCellFromHandle(MemHandle handle, int32_t count) {
  return BuildTypedVectorCellFromHandle(handle, count, ElementType::Double);
}

bool BuildByteVectorCellFromHandle(MemHandle handle, int32_t count) {
  return BuildTypedVectorCellFromHandle(handle, count, ElementType::SignedByte);
}

// Despite its New prefix this is a builder: it has no out argument and leaves the cell in the
// result slot.
bool NewDoubleVectorCell(BlockId block, int32_t count) {
  return BuildTypedVector(ElementType::Double, block, count);
}

bool BuildLongVectorCell(BlockId block, int32_t count) {
  return BuildTypedVector(ElementType::Long, block, count);
}

bool BuildBooleanVectorCell(BlockId block, int32_t count) {
  return BuildTypedVector(ElementType::Boolean, block, count);
}

// The -1 goes into the third word, where a vector has its element type, and matches what
// NewListCell writes.
bool BuildListCellFromHandle(MemHandle handle, int32_t count) {
  return BuildOverHandle(handle, KindCellList, count, -1);
}

}  // namespace korvel
