#pragma once
// The relation new variables go into, on the desktop: the one that fits, or a new relation
// named "Data", whose folder becomes the folder new objects are filed in.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"
#include "store/relation_finding.h"

namespace korvel {

// A new relation object of the name and case count (-1 for 0), filed as a new relation is
// (in "Data", or the destination); false, nothing left behind, when it cannot be made.
bool MakeNewRelation(const CountedString& name, CellId* out, int32_t caseCount);

// Finds the relation, or makes a new one named "Data" filed in the "Data" folder, and makes
// its folder the new-object folder; the previous one is handed back. Callers hold a
// NewObjectFolderScope, which puts it back.
bool FindOrMakeRelationForCases(const RelationCriteria& criteria, CellId* previous,
                                CellId* found = nullptr);
// The same; for three or more variables a new "Results" folder inside the relation becomes
// the destination.
bool UseRelationForCases(const RelationCriteria& criteria, CellId* previous);

// For objects read or imported under a name: a found relation, for three or more variables,
// gets a new folder of the name as the destination; a relation made for them takes the name.
bool UseRelationForNewObjects(const CountedString& name, const RelationCriteria& criteria,
                              CellId* previous, CellId* relationObject);

}  // namespace korvel
