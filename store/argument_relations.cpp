#include "store/argument_relations.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "lang/socket_chains.h"
#include "store/id_lists.h"
#include "store/object_values.h"
#include "store/property_table.h"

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

// The accumulator: none yet, a relation held, or none to share (-1) once an argument had
// none or two differed.
class Accumulator {
 public:
  Accumulator() = default;
  ~Accumulator() { ReleaseCellIfAny(relation_); }
  Accumulator(const Accumulator&) = delete;
  Accumulator& operator=(const Accumulator&) = delete;

  bool done() const { return done_; }
  void Take(CellId argument) {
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
    if (relation != relation_) {
      PostError(kArgumentRelationsDifferError);
      Drop();
    }
    ReleaseCell(relation);
  }
  // The relation, with its reference, when one is shared.
  CellId Release() { return std::exchange(relation_, kNoCell); }

 private:
  void Drop() {
    ReleaseCellIfAny(relation_);
    relation_ = kNoCell;
    done_ = true;
  }
  CellId relation_ = kNoCell;
  bool done_ = false;
};

void TakeAll(Accumulator& accumulator, const std::vector<int32_t>& ids) {
  for (int32_t id : ids) {
    if (accumulator.done()) return;
    accumulator.Take(id);
  }
}

}  // namespace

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
  Accumulator accumulator;
  TakeAll(accumulator, ArgumentObjects(object, IsSingleArgumentKey, IsArgumentListKey));
  const CellId relation = accumulator.Release();
  if (relation != kNoCell) SetResultSlot(relation);
}

bool RelationOfIdBlock(BlockId block, CellId* relation) {
  Accumulator accumulator;
  TakeAll(accumulator, IdsInBlock(block));
  *relation = accumulator.Release();
  return *relation != kNoCell;
}

}  // namespace korvel
