#pragma once
// Interchange data read into a document of its own: the scratch file, the object store's
// tables and the desktop are made for the read and closed after it, and what must hold
// after any input is checked in between.

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/error_state.h"
#include "store/cell_space.h"

namespace korvel {

// The scratch file and a new document (NewDocument: the object store's tables, the desktop
// and its trash). False when any of them cannot be made.
bool OpenInterchangeDocument();
// The document closed (CloseDocument, which resets what belongs to it) and the scratch file.
void CloseInterchangeDocument();

// The bytes as a block of the open document, read as interchange data: the objects the read
// handed back (empty when it failed) and the reader's error and the posted code.
struct InterchangeReading {
  bool read = false;
  std::vector<CellId> objects;
  int16_t readerError = 0;
  ErrorCode posted = 0;
};
InterchangeReading ReadInterchangeBytesAsBlock(std::span<const uint8_t> bytes);

// The promises after one input, read as a block in a new document closed afterwards: a
// failed read posted an error; no object the read made is left untyped; the recount changes
// no count and finds no damage, nor does validation; no handle or block outlives the
// document. nullptr when all were kept, else the one broken.
const char* CheckInterchangeInput(std::span<const uint8_t> bytes);

}  // namespace korvel
