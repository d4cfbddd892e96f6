#pragma once
// The cell constructors. Each makes a cell with a reference count of 1 that the caller
// owns and hands it back through its out argument by the result slot protocol, so that
// constructors nest; each answers false, leaving the result slot as it was, when the cell
// cannot be made. A constructor given a block or handle takes it only when it succeeds.
//
// Builders make the same cells but leave them in the result slot, for code that collects
// the result itself.
//
// Objects of kinds 50, 52, 53, 56 and 61, made here or by a conversion, are queued for the
// orphan check, which discards them unless something has linked them by then.

#include <cstdint>
#include <span>

#include "foundation/handles.h"
#include "store/cell_space.h"
#include "store/text_vectors.h"

namespace korvel {

bool NewNumberCell(const double* value, CellId* out);
bool NewIntegerCell(int32_t value, CellId* out);
bool NewBooleanCell(uint8_t value, CellId* out);
// Both stored as 32-bit floats.
bool NewFloatPairCell(const double* first, const double* second, CellId* out);
// ScalarKindSize(kind) bytes of the payload go into fcar onward; other kinds are refused.
bool NewScalarCell(std::span<const uint8_t> payload, CellKind kind, CellId* out);
bool NewStringCell(BlockId characters, CellId* out);
bool NewStringCellFromPString(const CountedString& text, CellId* out);
// The cell takes both blocks of the vector.
bool NewTextVectorCell(const TextVector& vector, CellId* out);
// A new text vector of the characters and end offsets, and its cell.
bool NewTextVectorCellFromParts(std::span<const uint8_t> characters, std::span<const int32_t> ends,
                                CellId* out);
// A text vector of one item.
bool NewTextCellFromPString(const CountedString& text, CellId* out);

bool NewTypedVectorCell(ElementType type, BlockId block, int32_t count, CellId* out);
// A new block of count elements and its cell; only the nine element types are taken.
bool NewTypedVector(ElementType type, int32_t count, BlockId* block, CellId* out);
bool NewNumberVectorCell(BlockId block, int32_t count, CellId* out);
bool NewLongVectorCell(BlockId block, int32_t count, CellId* out);
bool NewBooleanVectorCell(BlockId block, int32_t count, CellId* out);
bool NewNumberVector(int32_t count, BlockId* block, CellId* out);
bool NewLongVector(int32_t count, BlockId* block, CellId* out);
bool NewBooleanVector(int32_t count, BlockId* block, CellId* out);
bool NewByteVector(int32_t count, BlockId* block, CellId* out);
// The handle becomes the block of a new vector; a failure leaves it the caller's.
bool NewTypedVectorCellFromHandle(ElementType type, MemHandle handle, int32_t count, CellId* out);
bool NewNumberVectorCellFromHandle(MemHandle handle, int32_t count, CellId* out);
bool NewBooleanVectorCellFromHandle(MemHandle handle, int32_t count, CellId* out);
bool NewLongVectorCellFromHandle(MemHandle handle, int32_t count, CellId* out);
bool NewByteVectorCellFromHandle(MemHandle handle, int32_t count, CellId* out);

// The list takes the block and the references its ids hold.
bool NewListCell(BlockId block, int32_t count, CellId* out);
bool NewListCellFromHandle(MemHandle handle, int32_t count, CellId* out);
// Kind 29 for elements of kind 28, 34 for 33, else a list of the kind given.
bool NewReferenceListCell(CellKind elementKind, BlockId block, int32_t count, CellId* out);
// A block of count ids, all -1; no cell is made.
bool NewCellIdBlock(int32_t count, BlockId* block);
bool NewEmptyListCell(int32_t count, BlockId* block, CellId* out);
bool NewSingleIdListCell(int32_t value, CellId* out);

bool NewRelationCell(int32_t caseCount, CellId* out);
// Both relations are retained.
bool NewCaseMappingCell(BlockId indices, CellId target, CellId source, CellId* out);
// A new block of one case index per case of the source relation, and its mapping.
bool NewCaseMappingFor(CellId target, CellId source, BlockId* indices, CellId* out);
// Both cells are retained.
bool NewRefValCell(CellId first, CellId second, CellId* out);
// The object is named, not retained.
bool NewRefObjCell(CellId object, CellId* out);

bool NewObjectCell(CellId* out);
bool NewFunctionCallCell(uint16_t function, CellId* out);
bool NewStatementCell(uint16_t statementKind, CellId* out);
bool NewCodedObjectCell(uint16_t code, CellId* out);
bool NewIconObjectCell(uint16_t iconKind, CellId* out);
// The cell it stands for is retained.
bool NewAliasCell(CellId cell, CellId* out);
bool NewSmootherCell(uint16_t smootherCode, CellId* out);

// Conversions of a kind-49 object; false for any other cell.
bool MakeFunctionCallObject(CellId object, uint16_t function);
bool MakeStatementObject(CellId object, uint16_t statementKind);
bool MakeCodedObject(CellId object, uint16_t code);
bool MakeIconObject(CellId object, uint16_t iconKind);

// Builders: the new cell is left in the result slot.
bool BuildNumberCell(const double* value);
bool WrapBlockAsTypedVector(BlockId block, int32_t count, ElementType type);
bool BuildTypedVectorCellFromHandle(MemHandle handle, int32_t count, ElementType type);
bool BuildNumberVectorCellFromHandle(MemHandle handle, int32_t count);
bool BuildByteVectorCellFromHandle(MemHandle handle, int32_t count);
bool NewDoubleVectorCell(BlockId block, int32_t count);
bool BuildLongVectorCell(BlockId block, int32_t count);
bool BuildBooleanVectorCell(BlockId block, int32_t count);
bool BuildListCellFromHandle(MemHandle handle, int32_t count);

}  // namespace korvel
