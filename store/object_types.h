#pragma once
// Object type codes: the number 0 to 467 that says what a document object is, and the
// creation of an object from it. A code names a class (what kind of cell the object
// becomes) and, within the class, a built-in function, a statement opcode, a window kind or
// a coded-object code. Codes above 467 have no kind and make a Scratch Pad.
//
// Each window kind's creator and the extra steps of some codes belong to the kinds' owners,
// which fill their rows of store/object_creators.h at start-up; a kind or code whose row is
// empty refuses to be made (702).

#include <cstdint>

#include "store/block_table.h"
#include "store/cell_space.h"
#include "store/object_creators.h"

namespace korvel {

using ObjectTypeCode = int32_t;
inline constexpr ObjectTypeCode kHighestTypeCode = 467;

enum TypeCodeClassNumber : int32_t {
  kScratchPadClass = 0,
  kBuiltinCallClass = 1,
  kStatementClass = 2,
  kWindowObjectClass = 3,
  kCodedObjectClass = 4,
};

int32_t TypeCodeClass(ObjectTypeCode code);
// The function number, opcode, window kind or code; 0 for codes above 467 and for class 0.
int32_t TypeCodeKind(ObjectTypeCode code);

// A new untyped object initialised for the code. On failure what was made is left to the
// orphan check.
bool NewObjectOfType(ObjectTypeCode code, CellId* out);
// Classes 1, 2 and 4 turn a still untyped object into a call, a statement or a coded object
// (false, the cell unchanged, for any other cell); class 3 runs the window kind's creator;
// class 0 makes a Scratch Pad.
bool InitialiseObjectOfType(CellId object, ObjectTypeCode code);
bool CreateWindowObjectOfKind(CellId object, ObjectTypeCode code);
// The extra step of codes 21, 28, 269, 270 and 271; true at once for every other code.
bool AfterCreate(ObjectTypeCode code, CellId object);

// A new object of the code with the argument under -36 (the object becomes a user of it),
// the selector under -20 unless -1, then AfterCreate.
bool NewObjectWithArgument(ObjectTypeCode code, CellId argument, CellId selector, CellId* out);
// The same with the arguments under -36 and -37.
bool NewObjectWithTwoArguments(ObjectTypeCode code, CellId first, CellId second,
                               CellId selector, CellId* out);
// The object's first argument list (-47) holds the listed objects, each linked back; the
// block is taken (freed once copied in).
bool NewObjectWithList(ObjectTypeCode code, BlockId list, CellId selector, CellId* out);

}  // namespace korvel
