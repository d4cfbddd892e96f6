#pragma once
// The built-ins Selected, Symbols and Colors read a relation's per-case state words, kept in
// its case record (store/relation_case_records.h), as vectors.

#include <cstdint>

#include "store/cell_space.h"
#include "store/relation_case_records.h"

namespace korvel {

// 0 a boolean vector of the selection, 1 a number vector of the symbols 0-7, 2 a number
// vector of the colours (0 without one, else the colour byte + 1); any other form fails.
bool CaseAttributeVector(CellId relation, int32_t form, CellId* out);
// The attribute vector of the object's cached relation (-30): code 0 selected, 1 symbol,
// 2 colour.
bool ReadCaseAttribute(CellId object, int32_t code, CellId* out);

}  // namespace korvel
