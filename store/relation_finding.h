#pragma once
// Which relation a command works in: the relation the front window shows, the one objects
// share, the relation object above an object, and the relation new variables go into.
// Relations are handed out as relation cells with a reference the caller releases. Making a
// relation named "Data" when none fits and filing into its folder, and the relations' part
// in the variable windows' edits and drops, are the desktop's
// (desktop/relation_finding_folders.h, desktop/relation_finding_variables.h).

#include <cstdint>

#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr ErrorCode kNoFileOpenError = 707;
inline constexpr ErrorCode kDifferentRelationError = 746;
inline constexpr ErrorCode kVariableDoesNotFitError = 724;

// Nothing is kept between searches: the folder new objects go into is the desktop's
// (SetNewObjectFolder, GetNewObjectFolder).
struct RelationFindingState {};
const RelationFindingState& GetRelationFindingState();
void ResetRelationFindingState();

// The criteria new variables are placed by, published while relations are searched.
struct RelationCriteria {
  int32_t caseCount = -1;      // -1: any
  int32_t variableCount = 1;
};

// The relation cell a relation object caches in -30, not retained.
bool RelationCellOf(CellId relationObject, CellId* out);
// The last relation object of the root folder's list (-75) whose -30 is the relation cell.
bool FindRelationByValue(CellId relation, CellId* out);
// False, with 746, when both objects have relations, they differ and neither is the
// single-case relation.
bool CheckSameRelation(CellId a, CellId b);
// The one relation shared by the objects of both blocks and the object c (-1 for none).
bool RelationOfParts(BlockId a, BlockId b, CellId c, CellId* out);
// The object itself when it has a front data block (-63), else the nearest object up its
// shown-object chain that has one.
bool FindRelationObjectAbove(CellId object, CellId* out);
// A datafile must be open (else 707) and a window in front.
bool RequireFrontWindow();
// A window object's stored relation (-46), or for a variable its relation object's relation.
bool GetWindowRelation(CellId window, CellId* out);
// The front window's object while a datafile is open.
bool FrontObject(CellId* out);
bool GetFrontWindowStoredRelation(CellId* out);
// The front window's stored relation, else the relation of its object.
bool GetFrontWindowRelation(CellId* out);
// A new id block of the objects of the variable windows that show the front window's stored
// relation: with all, each such window in window order (at most 6), else only the first.
// When all were wanted and fewer than 5 were found, or only the first and none was, an XY
// plot in front adds its -150 object, or without one its -21 object. False, nothing handed
// out, when the list stays empty.
bool FrontRelationVariableObjects(bool all, BlockId* out);
// The object itself when it is a folder, else the first folder up its owner chain.
bool FindRelationFolderOf(CellId object, CellId* out);
// The relation object new variables of the criteria go into, and its folder.
bool FindDestinationRelation(const RelationCriteria& criteria, CellId* folder,
                             CellId* relationObject);
// The two parts of the item that lists a relation's variables: the heading "Variables" and a
// text vector of the display names of the relation's variables (-61), or of "(none)".
bool RelationVariablesItem(CellId relationObject, CountedString* heading, CellId* names);

}  // namespace korvel
