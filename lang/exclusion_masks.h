#pragma once
// The exclusion masks that every statistic and plot builds from its variables, a selector and
// missing values (one byte per case, 0 for a case that takes part; to mark a case is to set
// its byte to 1), the grouping of cases by a variable's categories, and the checks that an
// object lies in the relation expected.
//
// Every builder takes the case count n of the relation concerned and reads each vector it is
// given for n cases: a vector of another length, like a selector of another case count,
// fails the builder without an error of its own. A builder that makes a mask frees it again
// when it fails.

#include <cstdint>

#include "foundation/error_state.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

inline constexpr ErrorCode kWrongRelationError = 717;

// Cases whose number is missing (any double with every exponent bit set).
bool ExcludeMissingOfCell(CellId numbers, BlockId mask, int32_t n);
// The same for every vector of the list; stops on a pending error.
bool ExcludeMissingOfList(CellId list, BlockId mask, int32_t n);
bool ExcludeMissingNumbers(CellId object, BlockId mask, int32_t n);
bool ExcludeMissingOfObjects(BlockId objects, BlockId mask, int32_t n);
// A selector whose socket chain is empty or broken selects every case. Otherwise its case
// count must be n, and every case where its number is zero or missing is marked.
bool ExcludeUnselectedCases(CellId selector, BlockId mask, int32_t n);
// Cases without a category: a negative category number, or one past the record's count.
bool ExcludeUncategorisedCases(CellId object, BlockId mask, int32_t n);

// A new mask of n zero bytes with the selector's unselected cases marked.
bool NewExclusionMaskWithSelector(CellId selector, int32_t n, BlockId* mask);
// The object's relation gives n; a selector in another relation posts 717.
bool NewExclusionMaskForObject(CellId object, CellId selector, BlockId* mask, int32_t* n);
// As NewExclusionMaskForObject, with the object's missing numbers marked too.
bool PrepareExclusionMask(CellId object, CellId selector, BlockId* mask, int32_t* n);
bool NewExclusionMaskForObjects(BlockId objects, CellId selector, int32_t n, BlockId* mask);

// The cases grouped by the categories that occur among the included ones.
struct CaseGroups {
  BlockId groups = kNoBlock;  // per case its group, or its own negative number without one
  int32_t count = 0;          // the groups
  CellId labels = kNoCell;    // a text vector of the groups' labels, owned
};
void FreeCaseGroups(CaseGroups* groups);
// Per case the number of its group among the categories of the object that occur in the
// cases the mask includes, in increasing category order. A category number at or past the
// record's count, which only a damaged file gives, counts as none.
bool GroupCasesByCategory(CellId object, BlockId mask, int32_t n, CaseGroups* out);
// The same, the group block also handed back as a long vector cell (which takes the block).
bool GroupCasesIntoCell(CellId object, BlockId mask, int32_t n, CellId* groupCell,
                        int32_t* count, CellId* labels);
// The plots' entry.
bool GroupCasesForPlot(CellId object, BlockId mask, int32_t n, CaseGroups* out);
// The grouping object's relation and n, a mask of its uncategorised and unselected cases,
// and the groups of the cases left.
struct GroupedCases {
  CellId relation = kNoCell;  // owned
  BlockId mask = kNoBlock;
  int32_t n = 0;
  CaseGroups groups;
};
void FreeGroupedCases(GroupedCases* cases);
bool PrepareGroupedCases(CellId grouping, CellId selector, GroupedCases* out);

// The object, followed to the end of its socket chain, must lie in the relation: a broken
// chain or another relation posts 717.
bool CheckObjectRelation(CellId object, CellId relation);
// The same, but a chain without an end answers true.
bool CheckLinkedObjectRelation(CellId object, CellId relation);
// The relation of the node's argument under the key.
bool RelationOfArgument(CellId node, PropertyKey key, CellId* out);

}  // namespace korvel
