#pragma once
// The one relation that all the arguments of an object share.

#include <vector>

#include "foundation/error_state.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

inline constexpr ErrorCode kArgumentRelationsDifferError = 717;

// How a relation shared by arguments is found: every argument must have the same relation
// (a different one posting the error), or a relation of at most one case agrees with any
// other and only two different ones of more cases differ. An argument without a relation,
// its socket chain broken included, leaves none to share.
class SharedRelation {
 public:
  enum class Rule : uint8_t { AllSame, OneCaseAgrees };
  SharedRelation(Rule rule, ErrorCode differ) : rule_(rule), differ_(differ) {}
  ~SharedRelation() { ReleaseCellIfAny(relation_); }
  SharedRelation(const SharedRelation&) = delete;
  SharedRelation& operator=(const SharedRelation&) = delete;

  // Once nothing can be shared the rest need not be taken.
  bool done() const { return done_; }
  void Take(CellId argument);
  void TakeAll(const std::vector<CellId>& arguments);
  // The relation, with its reference, when one is shared; -1 otherwise.
  CellId Release();

 private:
  void Drop();
  Rule rule_;
  ErrorCode differ_;
  CellId relation_ = kNoCell;
  bool done_ = false;
};

// The objects under the argument keys the tests pick, in property order (the first entry of
// each key), the members of a list in list order.
std::vector<CellId> ArgumentObjects(CellId object, bool (*isSingle)(PropertyKey key),
                                    bool (*isList)(PropertyKey key));
// The relation shared by every object in the object's argument keys (in property order,
// list members in list order, each followed to the end of its socket chain), handed back
// through the result slot; nothing when an argument has no relation or there is none, and
// 717 posted when two differ.
void RelationOfArguments(CellId object);
// The same over the objects of a block; false when there is no shared relation.
bool RelationOfIdBlock(BlockId block, CellId* relation);

}  // namespace korvel
