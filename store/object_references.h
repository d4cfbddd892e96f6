#pragma once
// Object references: a reference property on the user names its target, and the target's
// users list (-39) names the user once per reference, so both directions stay in step. A
// dropped reference sends the former target to the orphan check.
//
// An object's own reference cell is a KindRefObj kept under property -108, made on first
// request and holding no reference of its own.

#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

// The target's users list gains the user, then the user's key names the target.
bool LinkReference(CellId user, CellId target, PropertyKey key);
// When the user has the key: the user leaves the target's users list, the property goes
// and the target is queued for the orphan check. True also when the key is absent.
bool UnlinkReference(CellId user, PropertyKey key);
bool SetComputedObject(CellId user, CellId target);

// Removes -108 from the object; run when its reference cell is released.
void ForgetObjectReference(CellId object);

}  // namespace korvel
