/*
 * Tells how the value behind a property key is stored by looking the key up in a constant table
 * whose rows stand in key order. Keys are negative numbers, so a row is found by arithmetic, not
 * by search, and a compile-time check holds the rows to that order. LookUpPropertyKey does the
 * range test and the lookup; the calls for the class alone or the layout alone go through it, and
 * so treat a number that is no key the same way. Nothing here changes at run time, so no call has
 * to come before another.
 */
#include "store/property_keys.h"

#include <array>
#include <cstddef>

namespace korvel {

namespace {

using enum PropertyStorageClass;

// Every key from -1 down to -169, in that order, with its class and the record layout of
// a RecordBlock key.
constexpr std::array<PropertyKeyClass, 169> kKeyClasses = {{
    {-1, NameRecordIndex, -1},
    {-2, WeakCell, -1},
    {-3, LinkedCell, -1},
    {-4, Plain, -1},
    {-5, Plain, -1},
    {-6, OwnedIdList, -1},
    {-7, Unknown, -1},
    {-8, OwnedCell, -1},
    {-9, Unknown, -1},
    {-10, WeakCell, -1},
    {-11, Unknown, -1},
    {-12, DependentChain, -1},
    {-13, ContextChain, -1},
    {-14, Unknown, -1},
    {-15, RawBlock, -1},
    {-16, LinkedCell, -1},
    {-17, OwnedCell, -1},
    {-18, Plain, -1},
    {-19, LinkedCell, -1},
    {-20, LinkedCell, -1},
    {-21, LinkedCell, -1},
    {-22, WeakCell, -1},
    {-23, OwnedIdList, -1},
    {-24, Plain, -1},
    {-25, LinkedCell, -1},
    {-26, LinkedCell, -1},
    {-27, OwnedCell, -1},
    {-28, RecordBlock, 0},
    {-29, WeakCell, -1},
    {-30, OwnedCell, -1},
    {-31, LinkedCell, -1},
    {-32, WeakCell, -1},
    {-33, WeakCell, -1},
    {-34, LinkedCell, -1},
    {-35, LinkedCell, -1},
    {-36, LinkedCell, -1},
    {-37, LinkedCell, -1},
    {-38, OwnedIdList, -1},
    {-39, WeakIdList, -1},
    {-40, LinkedCell, -1},
    {-41, LinkedCell, -1},
    {-42, ContextChain, -1},
    {-43, ContextChain, -1},
    {-44, DependentChain, -1},
    {-45, RecordBlock, 2},
    {-46, OwnedCell, -1},
    {-47, OwnedIdList, -1},
    {-48, OwnedIdList, -1},
    {-49, DependentChain, -1},
    {-50, ContextChain, -1},
    {-51, DependentChain, -1},
    {-52, RecordBlock, 1},
    {-53, ContextChain, -1},
    {-54, DependentChain, -1},
    {-55, ContextChain, -1},
    {-56, DependentChain, -1},
    {-57, ContextChain, -1},
    {-58, DependentChain, -1},
    {-59, Plain, -1},
    {-60, Unknown, -1},
    {-61, WeakIdList, -1},
    {-62, LinkedCell, -1},
    {-63, RecordBlock, 3},
    {-64, LinkedCell, -1},
    {-65, Unknown, -1},
    {-66, Unknown, -1},
    {-67, DependentChain, -1},
    {-68, Unknown, -1},
    {-69, Unknown, -1},
    {-70, Unknown, -1},
    {-71, Unknown, -1},
    {-72, Unknown, -1},
    {-73, Plain, -1},
    {-74, Plain, -1},
    {-75, WeakIdList, -1},
    {-76, Unknown, -1},
    {-77, Unknown, -1},
    {-78, Unknown, -1},
    {-79, Unknown, -1},
    {-80, RawBlock, -1},
    {-81, RecordBlock, 5},
    {-82, RecordBlock, 6},
    {-83, RecordBlock, 7},
    {-84, RecordBlock, 8},
    {-85, Unknown, -1},
    {-86, Unknown, -1},
    {-87, Unknown, -1},
    {-88, Unknown, -1},
    {-89, Unknown, -1},
    {-90, ContextChain, -1},
    {-91, DependentChain, -1},
    {-92, Unknown, -1},
    {-93, OwnedIdList, -1},
    {-94, Unknown, -1},
    {-95, Unknown, -1},
    {-96, OwnedCell, -1},
    {-97, OwnedCell, -1},
    {-98, WeakCell, -1},
    {-99, OwnedIdList, -1},
    {-100, WeakCell, -1},
    {-101, LinkedCell, -1},
    {-102, WeakCell, -1},
    {-103, LinkedCell, -1},
    {-104, LinkedCell, -1},
    {-105, OwnedIdList, -1},
    {-106, OwnedCell, -1},
    {-107, Plain, -1},
    {-108, WeakCell, -1},
    {-109, Plain, -1},
    {-110, RawBlock, -1},
    {-111, Unknown, -1},
    {-112, Unknown, -1},
    {-113, Unknown, -1},
    {-114, Unknown, -1},
    {-115, Unknown, -1},
    {-116, Unknown, -1},
    {-117, Unknown, -1},
    {-118, Unknown, -1},
    {-119, Unknown, -1},
    {-120, Unknown, -1},
    {-121, Unknown, -1},
    {-122, Unknown, -1},
    {-123, Unknown, -1},
    {-124, Unknown, -1},
    {-125, Unknown, -1},
    {-126, Unknown, -1},
    {-127, Plain, -1},
    {-128, Unknown, -1},
    {-129, RawBlock, -1},
    {-130, RawBlock, -1},
    {-131, OwnedCell, -1},
    {-132, RawBlock, -1},
    {-133, Unknown, -1},
    {-134, Unknown, -1},
    {-135, Unknown, -1},
    {-136, Unknown, -1},
    {-137, Unknown, -1},
    {-138, Unknown, -1},
    {-139, Unknown, -1},
    {-140, Unknown, -1},
    {-141, Unknown, -1},
    {-142, Unknown, -1},
    {-143, Unknown, -1},
    {-144, Unknown, -1},
    {-145, Unknown, -1},
    {-146, Unknown, -1},
    {-147, Unknown, -1},
    {-148, Unknown, -1},
    {-149, Unknown, -1},
    {-150, LinkedCell, -1},
    {-151, LinkedCell, -1},
    {-152, RawBlock, -1},
    {-153, Unknown, -1},
    {-154, Unknown, -1},
    {-155, OwnedIdList, -1},
    {-156, SlotList, -1},
    {-157, RawBlock, -1},
    {-158, RawBlock, -1},
    {-159, Plain, -1},
    {-160, Unknown, -1},
    {-161, Unknown, -1},
    {-162, Plain, -1},
    {-163, Plain, -1},
    {-164, SlotList, -1},
    {-165, SlotList, -1},
    {-166, LinkedCell, -1},
    {-167, BlockList, -1},
    {-168, Plain, -1},
    {-169, RawBlock, -1},
}};

// Compares each row's key with the one its position calls for: row 0 must hold -1, row 44 must
// hold -45. A row left out shifts the later ones up and leaves a default row with key 0 at the
// end, which fails too.
constexpr bool KeysRunDownFromMinusOne() {
  for (size_t i = 0; i < kKeyClasses.size(); ++i) {
    if (kKeyClasses[i].key != -1 - static_cast<int32_t>(i)) return false;
  }
  return true;
}
// Stops the build when a row is missing or out of place, since the lookup takes a row by position
// and does not compare its key.
static_assert(KeysRunDownFromMinusOne());

}  // namespace

// Both ends count, so -169 and -1 pass and 0 does not. Passing says only that the key has a row:
// -7 passes though its class is Unknown.
bool IsPropertyKey(PropertyKey key) {
  return key <= kHighestPropertyKey && key >= kLowestPropertyKey;
}

PropertyKeyClass LookUpPropertyKey(PropertyKey key) {
  // Has to come before the lookup: key 0 would give index -1, which as a size_t lies far past the
  // table. The number handed in comes back in the answer.
  if (!IsPropertyKey(key)) return PropertyKeyClass{key, Unknown, -1};
  // Key -1 takes row 0 and key -169 row 168; for -45 the index is -1 + 45 = 44, the RecordBlock
  // row with layout 2.
  return kKeyClasses[static_cast<size_t>(-1 - key)];
}

PropertyStorageClass PropertyKeyStorageClass(PropertyKey key) {
  return LookUpPropertyKey(key).storageClass;
}

// Compare the answer with -1, not with zero: layout 0 is a real one, held by key -28.
int16_t PropertyKeyLayout(PropertyKey key) { return LookUpPropertyKey(key).layout; }

}  // namespace korvel
