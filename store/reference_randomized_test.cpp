// Random runs of reference, list and sub-object operations, checking after every step that
// both directions are in step: each reference has one entry in its target's users list,
// each sub-object names its owner, and every dropped target or sub-object is queued for
// the orphan check.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "desktop/trash.h"
#include "foundation/error_state.h"
#include "store/id_lists.h"
#include "store/object_references.h"
#include "store/property_table.h"
#include "store/sub_objects.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

// These keys each hold one target, those of the next array a list of them. A key in use but absent
// here would make the users lists look too long.
constexpr PropertyKey kSingleKeys[] = {-3, -20, -21, -36, -37, -40, -41, -64, -150, -151};
constexpr PropertyKey kListKeys[] = {-47, -48, -155};
constexpr PropertyKey kSubObjectKeys[] = {-101, -103, -104, -166};

class RandomReferences : public ObjectStoreTest {
 protected:
  // A number from 0 to n - 1. n must be at least 1, so callers return early on an empty list.
  int32_t Below(int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(random_); }
  template <typename T, size_t N>
  T Pick(const T (&items)[N]) {
    return items[Below(static_cast<int32_t>(N))];
  }
  // Two draws may give the same object, so an object can also be asked to refer to itself.
  CellId AnyObject() {
    return objects_[static_cast<size_t>(Below(static_cast<int32_t>(objects_.size())))];
  }

  // What every object refers to, counted per target, as the references themselves say.
  std::map<CellId, std::vector<CellId>> UsersByReferences() const {
    // A user is entered once per reference, not once per target: two keys naming the same target
    // give two entries, and the users list must have two as well.
    std::map<CellId, std::vector<CellId>> users;
    for (CellId user : objects_) {
      for (PropertyKey key : kSingleKeys) {
        int32_t target = kNoCell;
        if (GetProperty(user, key, &target)) users[target].push_back(user);
      }
      for (PropertyKey key : kListKeys) {
        for (int32_t target : IdsInProperty(user, key)) users[target].push_back(user);
      }
    }
    for (auto& [target, list] : users) std::sort(list.begin(), list.end());
    return users;
  }

  // Compares sorted lists, since the order of users does not matter but their number does.
  void ExpectInStep(const std::string& step) {
    const std::map<CellId, std::vector<CellId>> expected = UsersByReferences();
    for (CellId target : objects_) {
      std::vector<int32_t> users = IdsInProperty(target, kUsersListKey);
      std::sort(users.begin(), users.end());
      const auto found = expected.find(target);
      EXPECT_EQ(users, found == expected.end() ? std::vector<CellId>{} : found->second)
          << step << ": the users of " << target;
    }
    // Each sub-object names its owner, and each object naming an owner is held by it once.
    std::map<CellId, CellId> ownerOf;
    for (CellId owner : objects_) {
      std::vector<int32_t> held;
      for (PropertyKey key : kSubObjectKeys) {
        int32_t sub = kNoCell;
        if (GetProperty(owner, key, &sub)) held.push_back(sub);
      }
      for (int32_t sub : IdsInProperty(owner, kSubObjectListKey)) {
        // Slots of the sub-object list may be empty and then have no owner to check.
        if (sub != kNoCell) held.push_back(sub);
      }
      for (int32_t sub : held) {
        EXPECT_EQ(GetPropertyOr(sub, kOwnerKey, kNoCell), owner) << step << ": sub-object " << sub;
        // Checked before the assignment, so a sub-object held under two keys, or by two owners, is
        // caught.
        EXPECT_EQ(ownerOf.count(sub), 0u) << step << ": " << sub << " held twice";
        ownerOf[sub] = owner;
      }
    }
    // The opposite direction: an object that names an owner must have been found among that
    // owner's sub-objects above.
    for (CellId object : objects_) {
      int32_t owner = kNoCell;
      if (GetProperty(object, kOwnerKey, &owner)) {
        EXPECT_EQ(ownerOf[object], owner)
            << step << ": " << object << " names an owner that does not hold it";
      }
    }
  }

  void ExpectQueued(const std::vector<CellId>& dropped, const std::string& step) {
    for (CellId object : dropped) {
      EXPECT_TRUE(HasProperty(object, kDiscardMarkKey)) << step << ": " << object << " not queued";
    }
  }

  // An object with an owner may not be attached again, or it would be held twice.
  bool Free(CellId object) const { return !HasProperty(object, kOwnerKey); }

  // One random operation; the objects it drops are handed back.
  std::string Step(std::vector<CellId>* dropped) {
    const CellId user = AnyObject();
    const CellId target = AnyObject();
    const PropertyKey single = Pick(kSingleKeys);
    const PropertyKey list = Pick(kListKeys);
    const PropertyKey subKey = Pick(kSubObjectKeys);
    int32_t old = kNoCell;
    // Cases 0 to 9 and the default for 10. Each case notes what it will drop before the call,
    // because the old id can no longer be read afterwards.
    switch (Below(11)) {
      case 0:
        // Linking is tried only on an empty key; a key in use is covered by the relink case.
        if (HasProperty(user, single)) return "link skipped";
        EXPECT_TRUE(LinkReference(user, target, single));
        return "link";
      case 1:
        if (GetProperty(user, single, &old)) dropped->push_back(old);
        // Must also succeed when the key is empty, in which case nothing is dropped.
        EXPECT_TRUE(UnlinkReference(user, single));
        return "unlink";
      case 2:
        // The old target counts as dropped even if it is the new one too, unlike in the list
        // replacement below, which leaves out an unchanged target.
        if (GetProperty(user, single, &old)) dropped->push_back(old);
        EXPECT_TRUE(RelinkReference(user, target, single));
        return "relink";
      case 3:
        EXPECT_TRUE(AppendReference(user, target, list));
        return "append";
      case 4: {
        const int32_t count = IdCountInProperty(user, list);
        if (count == 0) return "replace element skipped";
        const int32_t index = Below(count);
        EXPECT_TRUE(IdInPropertyAt(user, list, index, &old));
        if (old != target) dropped->push_back(old);
        EXPECT_TRUE(ReplaceListElement(user, target, index, list));
        return "replace element";
      }
      case 5: {
        const int32_t count = IdCountInProperty(user, list);
        if (count == 0) return "unlink element skipped";
        const int32_t index = Below(count);
        EXPECT_TRUE(IdInPropertyAt(user, list, index, &old));
        dropped->push_back(old);
        EXPECT_TRUE(UnlinkListElement(user, index, list));
        return "unlink element";
      }
      case 6: {
        const std::vector<int32_t> members = IdsInProperty(user, list);
        dropped->insert(dropped->end(), members.begin(), members.end());
        UnlinkListReferences(user, list);
        return "unlink list";
      }
      case 7:
        if (HasProperty(user, subKey) || !Free(target)) return "attach skipped";
        EXPECT_TRUE(Below(2) == 0 ? AttachSubObject(user, target, subKey)
                                  : AppendSubObject(user, target, kSubObjectListKey));
        return "attach";
      case 8:
        if (GetProperty(user, subKey, &old)) dropped->push_back(old);
        EXPECT_TRUE(DetachSubObject(user, subKey));
        return "detach";
      case 9: {
        if (GetProperty(user, subKey, &old)) dropped->push_back(old);
        // The condition covers both tests: one time in three, or when the target has an owner, the
        // key is emptied instead. The sub-object already held has an owner, so it is not picked as
        // its own replacement.
        const CellId next = Below(3) == 0 || !Free(target) ? kNoCell : target;
        if (next != kNoCell && next == old) return "replace sub-object skipped";
        EXPECT_TRUE(ReplaceSubObject(user, next, subKey));
        return "replace sub-object";
      }
      default: {
        const int32_t count = IdCountInProperty(user, kSubObjectListKey);
        if (count == 0) return "replace sub-object at skipped";
        const int32_t index = Below(count);
        EXPECT_TRUE(IdInPropertyAt(user, kSubObjectListKey, index, &old));
        const CellId next = Below(3) == 0 || !Free(target) ? kNoCell : target;
        if (old != kNoCell && old != next) dropped->push_back(old);
        EXPECT_TRUE(ReplaceSubObjectAt(user, next, index, kSubObjectListKey));
        return "replace sub-object at";
      }
    }
  }

  // Seeded anew for each run, so a failing seed and step can be repeated with the same standard
  // library.
  std::mt19937 random_;
  std::vector<CellId> objects_;
};

TEST_F(RandomReferences, BothDirectionsStayInStep) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    random_.seed(seed);
    objects_.clear();
    for (int i = 0; i < 12; ++i) objects_.push_back(ObjectCellForTest());
    for (int step = 0; step < 1500; ++step) {
      // Clears the marks of earlier steps; otherwise an old mark could pass for the one this step
      // should set.
      for (CellId object : objects_) RemoveFromDiscardQueue(object);
      std::vector<CellId> dropped;
      // The step runs while its name is being built, so the checks below see the state after it.
      const std::string name = "seed " + std::to_string(seed) + " step " + std::to_string(step) +
                               " " + Step(&dropped);
      ExpectInStep(name);
      ExpectQueued(dropped, name);
      ASSERT_FALSE(ErrorPending()) << name;
      // The checks inside the helpers do not stop the test, so it ends here at the first bad step
      // instead of reporting every later one.
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace korvel
