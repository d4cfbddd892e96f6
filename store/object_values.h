#pragma once
// The lazily cached answers of an object: its data (-96), its relation (-30) and its
// computed object (-3), each asked of its kind the first time and kept until change
// propagation drops it. Reading another object's data or relation while something is
// computed records a dependency on it.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

// What an object's kind routine is asked.
enum class RequestMode : int16_t { Name = 0, Data = 1, Relation = 2, Text = 3, Categories = 4 };

struct ObjectRequestState {
  RequestMode mode = RequestMode::Name;
  int32_t item = 0;  // the result item asked of an analysis or plot object
  bool itemRequest = false;  // whether the request is for that item, not the object
};

const ObjectRequestState& GetObjectRequestState();
void ResetObjectRequestState();
RequestMode CurrentRequestMode();
int32_t CurrentRequestItem();
// Whether the request in progress asks for a result item of the object.
bool IsResultItemRequest();

// With the object current and the mode set, runs its window kind's request routine; the
// previous mode returns afterwards. Each request is one level of the nesting bound: past it
// the request answers nothing.
void RequestOfObject(RequestMode mode, CellId object);
// The same for one result item of an analysis or plot object; the previous item returns too.
void RequestResultItem(RequestMode mode, int32_t item, CellId object);

// The object's data, retained for the caller: -96, else what its kind answers, kept in -96.
// False when the kind answers nothing.
bool GetObjectData(CellId object, CellId* out);
// -30 retained; false for a negative object and when absent.
bool GetCachedRelation(CellId object, CellId* out);
// The object's relation, retained: -30, else by the object's kind (a call's relation rule,
// the single-case relation of a constant, a window kind's answer, a smoother's arguments'
// relation), kept in -30.
bool RelationOfObject(CellId object, CellId* out);
// The object's computed object, not retained: -3, else what its window kind builds, linked
// as -3.
bool GetComputedObject(CellId object, CellId* out);
// The object's computed object was made: its mark (-74) for the background build goes.
void ClearDiscardMark(CellId object);

}  // namespace korvel
