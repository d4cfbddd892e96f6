#pragma once
// What the interchange reader's two files share; not for other callers.

#include <cstdint>
#include <span>
#include <vector>

#include "store/interchange_reader.h"

namespace korvel {

InterchangeReaderState& MutableInterchangeState();
// Keeps the first error; answers false so that readers can return it.
bool SetInterchangeError(int16_t code);
// False, with error 1, when fewer bytes are left in the input than asked for.
bool CheckInterchangeBytesLeft(uint64_t count);
// Reads exactly the bytes, checked first against what is left; false once an error is set.
bool ReadInterchangeBytes(std::span<uint8_t> bytes);
void SkipInterchangeBytes(uint64_t count);

// Errors 8, 9 and 20 of an object's flag byte at the current depth.
bool CheckObjectFlags(uint8_t flags);
// The object of a referenced id: the id table's, else a new empty one (registered for a
// non-negative id) for the end of the read to complete.
bool LookUpReference(int32_t id, CellId* out);

// Values of the last header's form.
bool ReadObjectValue(CellId* out);
bool ReadObjectListValue(std::vector<CellId>* out);
// Any form but a simple block: the objects or referenced objects it names.
bool ReadPropertyMembers(std::vector<CellId>* out);

// A simple block as it stands, its data read into memory.
struct InterchangeBlock {
  int32_t elementKind = 0;
  uint32_t sizeCode = 3;
  uint32_t count = 1;
  std::vector<uint8_t> bytes;
};
bool ReadSimpleBlock(InterchangeBlock* out);
// The block's first element as a number; false when it has none or no number kind.
bool FirstBlockNumber(const InterchangeBlock& block, double* out);

// A text-vector node (a call of MakeTextVector on two constants) as the text vector of its
// characters taken as they are, Mac Roman already; false for any other cell.
bool RawTextVectorOfNode(CellId node, CellId* out);

bool ReadStreamHeader(bool* trailer);
bool ReadTopLevelObjects(std::vector<CellId>* out);

}  // namespace korvel
