#pragma once
// What names in formulas mean: the name index the compiler finds objects by, the variable
// nearest to the formula's owner among those sharing a name, the in-progress marks that keep
// a formula from naming an object that uses it, and default names made unique by a number.
//
// The walks over users lists and owner links run on work lists bounded by the cell count, so
// a cycle or a long chain from a damaged file ends.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr CellId kNoNamedObject = -1;
inline constexpr CellId kAmbiguousName = -2;

// The index of every named object: an existing one is kept, else a new one is filled with
// the upper-case name of every object of the document. Before a compilation from a window
// whose text is being edited the index is rebuilt, so that names edited since are seen.
bool FillNameIndexForCompile();
bool LockNameIndexForCompile();
// When the index exists, the object's upper-case name joins it.
void IndexObjectName(CellId object);

// Among the objects named so that take values (and are no companion icons), the one
// nearest to the formula's owner: -1 for none, -2 when several are equally near.
CellId LookupVariableByName(const CountedString& upperName);
// The same over every object of the name that is no companion icon.
CellId LookupAnyObjectByName(const CountedString& upperName);
// The mark of the first object marked on the way up from the object's owner links; 32000
// when the walk ends unmarked.
int32_t NameScopeDepth(CellId object);
// The owner 0, its owner 2, the next 4, and so on up the chain.
void MarkScopeDepths(CellId owner, int32_t depth);
void ClearScopeDepths(CellId owner);

// Marks (attribute 9) the window and icon objects among the object and every object that
// uses it through the users lists (-39) and, from window objects, the back references
// (-93); an object already marked ends the walk there. The unmark clears the same way.
void MarkUsersInProgress(CellId object);
void UnmarkUsersInProgress(CellId object);
bool IsMarkedInProgress(CellId object);
// Whether the object is the other or, directly or indirectly, uses it.
bool ObjectUsesObject(CellId object, CellId other);

// The base followed by the counter's digits; the base alone for a counter <= 0.
void NumberedName(const CountedString& base, int32_t counter, CountedString* out);
// The base followed by the counter's digits (the base alone for a counter <= 0), the
// counter raised until no other object of the object's relation has that name; with no
// document open the counter is raised once.
void UniqueNumberedName(CellId object, const CountedString& base, int32_t* counter,
                        CountedString* out);

}  // namespace korvel
