/*
 * Gathers the objects found under an object's argument keys and reduces them to the one relation
 * they have in common. ArgumentObjects lists the objects; SharedRelation takes them one at a time,
 * holding a single reference, and the first argument that has no relation or conflicts ends the
 * search. RelationOfArguments and RelationOfIdBlock differ in where the arguments come from and
 * how the result is handed back.
 */
#include "store/argument_relations.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "store/id_lists.h"
#include "store/object_values.h"
#include "store/property_table.h"
#include "store/socket_chains.h"

namespace korvel {

namespace {

bool IsSingleArgumentKey(PropertyKey key) {
  switch (key) {
    case -20: case -21: case -36: case -37: case -40: case -41: case -64: case -101:
    case -103: case -104: case -150: case -151:
      return true;
    default:
      return false;
  }
}

bool IsArgumentListKey(PropertyKey key) {
  return key == -47 || key == -48 || key == -105 || key == -155;
}

int32_t CaseCount(CellId relation) {
  int32_t cases = 0;
  // A count that cannot be read gives 0, so under OneCaseAgrees such a relation agrees with any
  // other.
  return GetRelationCaseCount(relation, &cases) ? cases : 0;
}

}  // namespace

void SharedRelation::Take(CellId argument) {
  if (done_) return;
  CellId final = kNoCell;
  CellId relation = kNoCell;
  if (!FollowLinkObjects(argument, &final) || !RelationOfObject(final, &relation)) {
    Drop();
    return;
  }
  if (relation_ == kNoCell) {
    relation_ = relation;
    return;
  }
  // The relation with more cases is kept. Holding 1 case and taking 5 swaps them, so the release
  // below drops the smaller one; holding 5 and taking 1 changes nothing; two different ones of 5
  // and 7 cases are an error.
  if (rule_ == Rule::OneCaseAgrees && relation != relation_ && CaseCount(relation_) <= 1 &&
      CaseCount(relation) > 1) {
    std::swap(relation_, relation);
  } else if (relation != relation_ && (rule_ == Rule::AllSame || CaseCount(relation) > 1)) {
    PostError(differ_);
    Drop();
  }
  ReleaseCell(relation);
}

void SharedRelation::TakeAll(const std::vector<CellId>& arguments) {
  for (CellId argument : arguments) Take(argument);
}

CellId SharedRelation::Release() { return std::exchange(relation_, kNoCell); }

void SharedRelation::Drop() {
  ReleaseCellIfAny(relation_);
  relation_ = kNoCell;
  // Stays set, so a later argument cannot start a new shared relation from the emptied field.
  done_ = true;
}

std::vector<CellId> ArgumentObjects(CellId object, bool (*isSingle)(PropertyKey key),
                                    bool (*isList)(PropertyKey key)) {
  std::vector<CellId> arguments;
  std::vector<PropertyKey> seen;
  for (const PropertyEntry& entry : PropertiesInChainOrder(object)) {
    // The first entry of a key is the one that counts.
    if (std::find(seen.begin(), seen.end(), entry.key) != seen.end()) continue;
    seen.push_back(entry.key);
    if (isSingle(entry.key)) {
      arguments.push_back(entry.value);
    } else if (isList(entry.key)) {
      const std::vector<int32_t> members = IdsInProperty(object, entry.key);
      arguments.insert(arguments.end(), members.begin(), members.end());
    }
  }
  return arguments;
}

void RelationOfArguments(CellId object) {
  SharedRelation shared(SharedRelation::Rule::AllSame, kArgumentRelationsDifferError);
  shared.TakeAll(ArgumentObjects(object, IsSingleArgumentKey, IsArgumentListKey));
  const CellId relation = shared.Release();
  if (relation != kNoCell) SetResultSlot(relation);
}

bool RelationOfIdBlock(BlockId block, CellId* relation) {
  SharedRelation shared(SharedRelation::Rule::AllSame, kArgumentRelationsDifferError);
  shared.TakeAll(IdsInBlock(block));
  *relation = shared.Release();
  return *relation != kNoCell;
}

}  // namespace korvel
