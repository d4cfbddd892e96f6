#pragma once
// Objects' names: the stored name of a named object, made by its kind the first time it is
// asked for and kept; the name of an object without a record of its own (its first
// argument's, or the bullet); display names, which follow socket chains to the object
// shown; and short names of at most three characters for compact labels. Reading a name or
// a short name while something is computed records a dependency on it.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

// The name the object goes by: its stored name, made when it is empty; else its first
// argument's name; else the bullet. A chain of first arguments longer than the cell space
// (a loop in a damaged file) ends in the bullet.
void ObjectNameText(CellId object, CountedString* out);
// RecordNameDependency, then ObjectNameText.
void GetTrackedName(CellId object, CountedString* out);
// The tracked name of the object at the end of the object's socket chain (a name
// dependency recorded on each socket on the way); for a chain that ends in an empty socket,
// that socket's name without a dependency.
void GetDisplayName(CellId object, CountedString* out);
// At most three characters, computed once and kept in -59 until a name it depends on
// changes.
void GetObjectShortName(CellId object, CountedString* out);
void DropShortName(CellId object);

// The name the object's window kind answers when asked, its stored name left aside; empty
// when the kind gives none.
void KindNameOf(CellId object, CountedString* out);
// During a naming request of an object's kind, the kind's answer; nothing outside one.
void ReturnNameText(const CountedString& text);
void ReturnListName(int16_t list, int16_t item);

// Names the object (and first each of its contents, -38) when its name is still empty;
// renames it otherwise. The name index is rebuilt on next use and the name's dependents
// are told.
void NameNewObject(CellId object, const CountedString& name);
// Among the ids of the owner's contents (-6), from the last to the first, the first whose
// upper-cased display name is the upper-case name.
bool FindNamedChild(CellId owner, const CountedString& upperName, CellId* out);

// Modified := now; the object that shows it (-10) redraws.
void StampNameRecord(CellId object);
// StampNameRecord of the object and of its container (-34), and the document changed.
void TouchObjectAndContainer(CellId object);

// Shortens the text in place to at most maximum characters, first character kept: initials
// of words when the text has separators or operators, then a final E or S, vowels,
// lower-case letters, letters, anything but the decimal separator, anything.
void AbbreviateName(CountedString* text, int32_t maximum);
bool IsOperatorCharacter(uint8_t byte);

// The naming request's buffer, for the life of one request: requests nest.
struct NameRequestState {
  CountedString* buffer = nullptr;
};
void ResetNameRequestState();

}  // namespace korvel
