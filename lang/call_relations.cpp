#include "lang/call_relations.h"

#include <utility>

#include "lang/socket_chains.h"
#include "store/argument_relations.h"
#include "store/object_values.h"

namespace korvel {

namespace {

bool IsSingleArgumentKey(PropertyKey key) {
  return key == kFirstArgumentKey || key == kSecondArgumentKey || key == kThirdArgumentKey;
}

bool IsArgumentListKey(PropertyKey key) { return key == kFirstListKey || key == kSecondListKey; }

// The shared relation so far; none until the first argument, -1 once no relation can be
// shared.
class SharedRelation {
 public:
  ~SharedRelation() { ReleaseCellIfAny(relation_); }
  SharedRelation() = default;
  SharedRelation(const SharedRelation&) = delete;
  SharedRelation& operator=(const SharedRelation&) = delete;

  bool failed() const { return failed_; }
  void Take(CellId argument) {
    CellId final = kNoCell;
    CellId relation = kNoCell;
    if (!FollowLinkObjects(argument, &final) || !RelationOfObject(final, &relation)) {
      Fail();
      return;
    }
    if (relation_ == kNoCell || (Cases(relation_) <= 1 && Cases(relation) > 1)) {
      std::swap(relation_, relation);
    } else if (relation != relation_ && Cases(relation) > 1) {
      PostError(kCallRelationsDifferError);
      ReleaseCell(relation);
      Fail();
      return;
    }
    ReleaseCellIfAny(relation);
  }
  // Hands the relation to the result slot.
  void Finish() {
    if (failed_ || relation_ == kNoCell) return;
    SetResultSlot(relation_);
    relation_ = kNoCell;
  }

 private:
  static int32_t Cases(CellId relation) {
    int32_t cases = 0;
    return GetRelationCaseCount(relation, &cases) ? cases : 0;
  }
  void Fail() {
    ReleaseCellIfAny(relation_);
    relation_ = kNoCell;
    failed_ = true;
  }
  CellId relation_ = kNoCell;
  bool failed_ = false;
};

}  // namespace

void RelationOfCall(CellId node) {
  SharedRelation shared;
  for (CellId argument : ArgumentObjects(node, IsSingleArgumentKey, IsArgumentListKey)) {
    if (shared.failed()) return;
    shared.Take(argument);
  }
  shared.Finish();
}

}  // namespace korvel
