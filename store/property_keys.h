#pragma once
// Property keys and their storage classes. A key's class is fixed by the program: it says
// whether the value is a plain number, a cell, a block, a list, a structured record, a name
// record index or the head of a dependency chain, and whether it owns, links or only names
// what it holds. The whole-store passes act on properties by that class alone.

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvel {

using PropertyKey = int16_t;

inline constexpr PropertyKey kHighestPropertyKey = -1;
inline constexpr PropertyKey kLowestPropertyKey = -169;
// What keys the program no longer knows become; its value is never read.
inline constexpr PropertyKey kPlaceholderPropertyKey = -127;

// The keys this code names.
inline constexpr PropertyKey kNameRecordKey = -1;
inline constexpr PropertyKey kShownInFolderKey = -2;
inline constexpr PropertyKey kComputedObjectKey = -3;
inline constexpr PropertyKey kFrameStyleKey = -4;
inline constexpr PropertyKey kFolderContentsKey = -6;
inline constexpr PropertyKey kCachedNumberKey = -8;
inline constexpr PropertyKey kDisplayedByKey = -10;
inline constexpr PropertyKey kCachedCategoriesKey = -17;
inline constexpr PropertyKey kSelectorKey = -20;
inline constexpr PropertyKey kWindowParentKey = -22;
inline constexpr PropertyKey kCorkboardMembersKey = -23;
inline constexpr PropertyKey kDiscardMarkKey = -24;
inline constexpr PropertyKey kCachedTextKey = -27;
inline constexpr PropertyKey kWindowStateKey = -28;
inline constexpr PropertyKey kCachedRelationKey = -30;
inline constexpr PropertyKey kBoundObjectKey = -33;
inline constexpr PropertyKey kContainerKey = -34;
inline constexpr PropertyKey kLinkTargetKey = -35;
inline constexpr PropertyKey kFirstArgumentKey = -36;
inline constexpr PropertyKey kSecondArgumentKey = -37;
inline constexpr PropertyKey kUsersListKey = -39;
inline constexpr PropertyKey kCaseFlagRecordKey = -45;
inline constexpr PropertyKey kFirstListKey = -47;
inline constexpr PropertyKey kSecondListKey = -48;
inline constexpr PropertyKey kAnalysisRecordKey = -52;
inline constexpr PropertyKey kShortNameKey = -59;
inline constexpr PropertyKey kThirdArgumentKey = -64;
inline constexpr PropertyKey kComputeQueueMarkKey = -74;
inline constexpr PropertyKey kSmootherWorkKey = -80;
inline constexpr PropertyKey kSmootherResultKey = -82;
inline constexpr PropertyKey kSmootherCurveKey = -83;
inline constexpr PropertyKey kCachedDataKey = -96;
inline constexpr PropertyKey kCachedResultKey = -97;
inline constexpr PropertyKey kSlideKey = -98;
inline constexpr PropertyKey kSmootherOwnerKey = -100;
inline constexpr PropertyKey kOwnerKey = -102;
inline constexpr PropertyKey kSubObjectListKey = -105;
inline constexpr PropertyKey kCategoryLabelsKey = -106;
inline constexpr PropertyKey kTextStyleOverrideKey = -130;
// A slider's limits: a float pair {lower, upper}.
inline constexpr PropertyKey kSliderLimitsKey = -131;
inline constexpr PropertyKey kOwnReferenceKey = -108;
// The window takes its kind's default place when it is next shown.
inline constexpr PropertyKey kWaitsForDefaultPlaceKey = -109;
inline constexpr PropertyKey kThirdListKey = -155;
inline constexpr PropertyKey kCellSlotsKey = -156;
inline constexpr PropertyKey kValueSlotsKey = -157;
inline constexpr PropertyKey kByteSlotsKey = -158;
inline constexpr PropertyKey kCodeRecordKey = -162;
inline constexpr PropertyKey kRoleBitsKey = -163;
inline constexpr PropertyKey kExtraCellSlotsKey = -164;
inline constexpr PropertyKey kAuxCellSlotsKey = -165;
inline constexpr PropertyKey kBlockSlotsKey = -167;
inline constexpr PropertyKey kFlagWordKey = -168;
inline constexpr PropertyKey kEightValueSlotsKey = -169;

enum class PropertyStorageClass : uint8_t {
  Unknown,  // a key without a class: left alone by the passes
  Plain,
  OwnedCell,
  LinkedCell,
  WeakCell,
  RawBlock,
  OwnedIdList,
  WeakIdList,
  SlotList,
  RecordBlock,
  BlockList,
  NameRecordIndex,
  ContextChain,
  DependentChain,
};

struct PropertyKeyClass {
  PropertyKey key = 0;
  PropertyStorageClass storageClass = PropertyStorageClass::Unknown;
  int16_t layout = -1;  // the record layout of a RecordBlock key, else -1
};

// Every key from -1 down to -169, in that order.
extern const std::array<PropertyKeyClass, 169> kPropertyKeyClasses;

inline bool IsPropertyKey(PropertyKey key) {
  return key <= kHighestPropertyKey && key >= kLowestPropertyKey;
}
// Looked up for every entry by every whole-store pass, so kept inline.
inline PropertyKeyClass LookUpPropertyKey(PropertyKey key) {
  if (!IsPropertyKey(key)) return PropertyKeyClass{key, PropertyStorageClass::Unknown, -1};
  return kPropertyKeyClasses[static_cast<size_t>(-1 - key)];
}
// Unknown for a key that has no class, and for anything that is not a property key.
inline PropertyStorageClass PropertyKeyStorageClass(PropertyKey key) {
  return LookUpPropertyKey(key).storageClass;
}
// The record layout of a RecordBlock key; -1 for every other key.
inline int16_t PropertyKeyLayout(PropertyKey key) { return LookUpPropertyKey(key).layout; }

}  // namespace korvel
