#include "lang/call_relations.h"

#include "store/argument_relations.h"

namespace korvel {

namespace {

bool IsSingleArgumentKey(PropertyKey key) {
  return key == kFirstArgumentKey || key == kSecondArgumentKey || key == kThirdArgumentKey;
}

bool IsArgumentListKey(PropertyKey key) { return key == kFirstListKey || key == kSecondListKey; }

}  // namespace

void RelationOfCall(CellId node) {
  SharedRelation shared(SharedRelation::Rule::OneCaseAgrees, kCallRelationsDifferError);
  shared.TakeAll(ArgumentObjects(node, IsSingleArgumentKey, IsArgumentListKey));
  const CellId relation = shared.Release();
  if (relation != kNoCell) SetResultSlot(relation);
}

}  // namespace korvel
