/*
 * Orders or ranks a variable's cases and files the result as new variables. A sort gets a block of
 * case indices from BuildSortIndex, carries each listed variable through it into a new relation
 * and at last turns the same block into a vector of case numbers. A rank computes 0-based
 * positions, adds one and files the vector in a relation of that many cases. Both read their
 * switches from the shared preferences record, which the two option dialogs edit in place and put
 * back unless OK ends them.
 */
#include "desktop/sort_and_rank.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "desktop/carried_variables.h"
#include "desktop/command_arguments.h"
#include "desktop/desktop_roles.h"
#include "desktop/document_objects.h"
#include "desktop/folder_windows.h"
#include "desktop/relation_finding_folders.h"
#include "desktop/variable_relations.h"
#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/preferences_record.h"
#include "foundation/preferences_store.h"
#include "foundation/string_lists.h"
#include "lang/arithmetic.h"
#include "lang/exclusion_masks.h"
#include "lang/object_answers.h"
#include "numeric/special_values.h"
#include "platform/dialog_templates.h"
#include "platform/event_pump.h"
#include "platform/kind_requests.h"
#include "platform/modal_dialogs.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/cell_readers.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/owned_value.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/sorting_and_ranking.h"
#include "store/text_sorting.h"
#include "store/text_vectors.h"

namespace korvel {

namespace {

constexpr ErrorCode kNoVariableError = 720;
constexpr int16_t kNamesList = 70;
constexpr int16_t kUnsortIndicesItem = 28;  // "Unsort Indices"
constexpr int16_t kRankPrefixItem = 29;     // "Rank:"
// In pixels, and for the variable's name alone: the prefix and any selector name come on top of
// it.
constexpr int32_t kRankNameWidth = 200;

// ":" and the selector's display name, when there is one.
void AppendSelectorName(CellId selector, CountedString* name) {
  if (selector == kNoCell) return;
  AppendCharToCountedString(name, ':');
  CountedString selectorName;
  GetDisplayName(selector, &selectorName);
  AppendCountedString(name, selectorName);
}

// The chain stops at the first step that fails. The key block is a plain id taken from the value
// in numbers, so that value has to stay in scope until the sort has run.
bool NumericSortIndex(CellId selector, bool ascending, bool appendMissing, CellId key,
                      int32_t* n, BlockId* out) {
  OwnedBlock mask;
  OwnedValue numbers;
  BlockId keys = kNoBlock;
  return PrepareExclusionMask(key, selector, mask.out(), n) &&
         NumbersOfObject(key, numbers.out()) && GetNumberVectorBlock(numbers.id(), &keys) &&
         SortIncludedCasesByKey(keys, mask.id(), *n, ascending, appendMissing, out);
}

// The mask here leaves out only unselected cases, so an empty text is sorted like any other item.
bool AlphabeticSortIndex(CellId selector, bool ascending, bool appendMissing, CellId key,
                         int32_t* n, BlockId* out) {
  OwnedBlock mask;
  OwnedValue text;
  TextVector items;
  return NewExclusionMaskForObject(key, selector, mask.out(), n) &&
         TextOfObject(key, text.out()) && GetTextVectorOfCell(text.id(), &items) &&
         SortIncludedTextCases(items, mask.id(), *n, ascending, appendMissing, out);
}

// The indices become 1-based case numbers in a 32-bit integer vector, which takes the block.
bool MakeUnsortIndices(CellId relation, BlockId indices, int32_t m) {
  {
    // The block is this function's to free from the call on, hence the FreeBlock on both early
    // returns. The inner scope ends the write lock before the vector takes the block over.
    LockedBlock locked(indices, LockedBlock::Access::Write);
    if (!locked.ok()) {
      FreeBlock(indices);
      return false;
    }
    for (int32_t& index : ElementsOf<int32_t>(locked.bytes()).first(static_cast<size_t>(m))) {
      // Keys 3, 1, 2 sort to indices 1, 2, 0, stored as 2, 3, 1; an ascending sort on those brings
      // back 3, 1, 2.
      ++index;
    }
  }
  CellId vector = kNoCell;
  if (!NewTypedVectorCell(ElementType::Long, indices, m, &vector)) {
    FreeBlock(indices);
    return false;
  }
  CountedString name;
  CopyListString(&name, kNamesList, kUnsortIndicesItem);
  CellId made = kNoCell;
  const bool ok = MakeVariableFromCell(relation, vector, name, &made);
  // Our own reference goes whether or not the variable was made. The block belongs to the vector
  // by now and must not be freed separately.
  ReleaseCell(vector);
  return ok;
}

// Positions in the ascending text order with tied items in case order, as "Rank ties in
// original order" says; the text ranks leave ties in the order their sort left them.
bool RanksInCaseOrderOfTies(const TextVector& items, BlockId mask, int32_t n, BlockId* out) {
  OwnedBlock order;
  OwnedBlock ranks;
  if (!SortIncludedTextCases(items, mask, n, true, false, order.out()) ||
      !NewBlockOfDoubles(n, ranks.out())) {
    return false;
  }
  {
    LockedBlock sorted(order.id(), LockedBlock::Access::Read);
    LockedBlock written(ranks.id(), LockedBlock::Access::Write);
    if (!sorted.ok() || !written.ok()) return false;
    const std::span<double> positions = ElementsOf<double>(written.bytes());
    // Cases the mask leaves out do not occur in the sorted order, so they keep this missing value.
    std::fill(positions.begin(), positions.end(), MissingValue);
    const std::span<const int32_t> cases = ElementsOf<const int32_t>(sorted.bytes());
    for (size_t p = 0; p < cases.size(); ++p) {
      // This inverts the order: items c, a, b sort to cases 1, 2, 0, so case 1 gets position 0,
      // case 2 gets 1 and case 0 gets 2, giving ranks 2, 0, 1.
      const auto index = static_cast<size_t>(cases[p]);
      if (index < positions.size()) positions[index] = static_cast<double>(p);
    }
  }
  *out = ranks.Release();
  return true;
}

bool AnyPending() { return ErrorPending() || GetErrorState().userCancel; }

}  // namespace

bool BuildSortIndex(CellId selector, bool numeric, bool ascending, bool appendMissing,
                    CellId key, int32_t* n, BlockId* out) {
  *n = 0;
  *out = kNoBlock;
  return numeric ? NumericSortIndex(selector, ascending, appendMissing, key, n, out)
                 : AlphabeticSortIndex(selector, ascending, appendMissing, key, n, out);
}

void SortOnYCarryX(BlockId list, CellId selector) {
  BusyScope busy;
  const std::vector<int32_t> variables = IdsInBlock(list);
  if (variables.empty()) {
    PostError(kNoVariableError);
    return;
  }
  const PreferenceOptions& options = GetPreferenceOptions();
  const CellId key = variables.front();
  int32_t n = 0;
  OwnedBlock indices;
  // The index comes before the relation, so a key that cannot be sorted leaves no empty relation
  // behind.
  if (!BuildSortIndex(selector, options.sortNumeric != 0, options.sortAscending != 0,
                      options.sortAppendMissing != 0, key, &n, indices.out())) {
    return;
  }
  // m is the sorted relation's case count and n the source's. With 10 of 30 cases included and
  // none appended, the block has 40 bytes and m is 10; appending the excluded cases makes it 30.
  const int32_t m = BlockSize(indices.id()) / static_cast<int32_t>(sizeof(int32_t));
  CountedString relationName;
  GetDisplayName(key, &relationName);
  AppendSelectorName(selector, &relationName);
  CellId relation = kNoCell;
  if (!MakeNewRelation(relationName, &relation, m)) return;
  // The destination as it was, unset included, comes back when the sort ends.
  NewObjectFolderScope destination;
  // The relation was made under the former destination and is filed there; only what follows goes
  // into the relation's own folder.
  SetNewObjectFolder(relation);
  for (const CellId variable : variables) {
    if (AnyPending()) break;
    CountedString name;
    GetDisplayName(variable, &name);
    // The key is in the list too, so it is carried like the rest. A variable that does not fit n
    // cases can be passed over without ending the loop.
    CarryVariableThroughIndex(variable, relation, name, indices.id(), m, n);
  }
  // This has to come last: Release gives the block away, and the loop above still reads it by its
  // id.
  if (!ErrorPending()) MakeUnsortIndices(relation, indices.Release(), m);
}

void SortOnYCarryXCommand() { RunOnAll(SortOnYCarryX); }

bool RankNumbers(CellId variable, CellId selector, bool averageTies, bool ascending,
                 CellId* out) {
  *out = kNoCell;
  OwnedBlock mask;
  OwnedValue numbers;
  BlockId keys = kNoBlock;
  int32_t n = 0;
  OwnedBlock ranks;
  if (!PrepareExclusionMask(variable, selector, mask.out(), &n) ||
      !NumbersOfObject(variable, numbers.out()) || !GetNumberVectorBlock(numbers.id(), &keys) ||
      !NewRankBlock(keys, mask.id(), n, averageTies, ascending, ranks.out())) {
    return false;
  }
  // The vector has n entries, one for each case of the source, so excluded cases keep their place
  // as missing.
  return NewNumberVectorCell(ranks.Release(), n, out);
}

// The direction has no effect on texts; the parameter keeps the signature equal to that of
// RankNumbers, so that RankVariable can pass both the same arguments.
bool RankTexts(CellId variable, CellId selector, bool averageTies, bool /*ascending*/,
               CellId* out) {
  *out = kNoCell;
  OwnedBlock mask;
  OwnedValue text;
  TextVector items;
  int32_t n = 0;
  OwnedBlock ranks;
  if (!NewExclusionMaskForObject(variable, selector, mask.out(), &n) ||
      !TextOfObject(variable, text.out()) || !GetTextVectorOfCell(text.id(), &items) ||
      !(averageTies ? RankTextCases(items, mask.id(), n, true, ranks.out())
                    : RanksInCaseOrderOfTies(items, mask.id(), n, ranks.out()))) {
    return false;
  }
  return NewNumberVectorCell(ranks.Release(), n, out);
}

void RankVariable(CellId variable, CellId selector) {
  const PreferenceOptions& options = GetPreferenceOptions();
  const bool average = options.rankAverageTies != 0;
  const bool ascending = options.rankAscending != 0;
  OwnedValue ranks;
  const bool ranked = options.rankNumeric != 0
                          ? RankNumbers(variable, selector, average, ascending, ranks.out())
                          : RankTexts(variable, selector, average, ascending, ranks.out());
  OwnedValue fromOne;
  int32_t n = 0;
  // Adding one turns positions into ranks: 3, 1, 3 with averaged ties comes as 1.5, 0, 1.5 and
  // becomes 2.5, 1, 2.5. Missing ranks stay missing.
  if (!ranked || !AddOneToValue(ranks.id(), fromOne.out()) ||
      !GetValueLength(fromOne.id(), &n)) {
    return;
  }
  NewObjectFolderScope destination;
  CellId previous = kNoCell;
  CellId relation = kNoCell;
  // The relation is looked up by case count, so the rank can join another relation than the
  // variable's own, such as a sorted copy of the same length.
  if (!FindOrMakeRelationForCases(RelationCriteria{n, 1}, &previous, &relation)) return;
  CountedString name;
  CopyListString(&name, kNamesList, kRankPrefixItem);
  CountedString fitted;
  FittedObjectName(variable, kRankNameWidth, &fitted);
  AppendCountedString(&name, fitted);
  AppendSelectorName(selector, &name);
  CellId made = kNoCell;
  if (MakeVariableFromCell(relation, fromOne.id(), name, &made)) SelectOnlyIcon(made);
}

// The two option dialogs.
namespace {

constexpr int16_t kOk = 1;
constexpr int16_t kCancel = 2;
// Each pair starts at an even item with its partner one higher. OptionsHandler computes the pair
// from the item, so these six numbers must stay consecutive.
constexpr int16_t kNumericButton = 4;
constexpr int16_t kAlphabeticButton = 5;
constexpr int16_t kAscendingButton = 6;
constexpr int16_t kDescendingButton = 7;
constexpr int16_t kThirdOnButton = 8;
constexpr int16_t kThirdOffButton = 9;
constexpr int16_t kDefaultsBox = 10;
constexpr int16_t kHelpButton = 12;
constexpr int16_t kSortingHelpTopic = 24;
constexpr int16_t kRankingHelpTopic = 34;

// The three option bytes a dialog shows, in the order of its button pairs.
struct OptionsRequest : DialogDescriptor {
  // These point into the preferences record itself and must be set before the dialog runs, as the
  // handler reads and writes through them unchecked.
  uint8_t* bytes[3] = {nullptr, nullptr, nullptr};
  int16_t helpTopic = 0;
  bool defaults = false;
  // Set by OK alone; a dialog that ends in another way counts as cancelled.
  bool accepted = false;
};

void MarkPair(int16_t first, uint8_t byte) { SetCheckPair(first, first + 1, byte != 0); }

void OptionsHandler(DialogDescriptor& descriptor) {
  // The cast holds because RunOptionsDialog installs this handler on an OptionsRequest.
  auto& request = static_cast<OptionsRequest&>(descriptor);
  if (descriptor.message == 0) {
    MarkPair(kNumericButton, *request.bytes[0]);
    MarkPair(kAscendingButton, *request.bytes[1]);
    MarkPair(kThirdOnButton, *request.bytes[2]);
    SetCheckBox(kDefaultsBox, request.defaults);
    return;
  }
  const int32_t item = descriptor.item;
  switch (item) {
    case kOk:
      request.accepted = true;
      request.end = true;
      break;
    case kCancel: request.end = true; break;
    case kNumericButton: case kAlphabeticButton:
    case kAscendingButton: case kDescendingButton:
    case kThirdOnButton: case kThirdOffButton: {
      // Item 7 gives (7 - 4) / 2 = 1, whose first button is 6; 7 is not 6, so byte 1 becomes 0.
      // Item 8 gives pair 2 and sets byte 2 to 1.
      const int32_t pair = (item - kNumericButton) / 2;
      const int16_t first = static_cast<int16_t>(kNumericButton + 2 * pair);
      *request.bytes[pair] = item == first ? 1 : 0;
      MarkPair(first, *request.bytes[pair]);
      break;
    }
    case kDefaultsBox: ToggleCheckBox(kDefaultsBox, &request.defaults); break;
    case kHelpButton: OpenHelpIndex(request.helpTopic, 0); break;
    default: break;
  }
}

// Every object of the document drops the cached property the options decide.
void DropCachedProperty(PropertyKey key) {
  ForEachDocumentObject([key](CellId object) {
    int32_t cell = kNoCell;
    // The cell is read before the property is removed, since its id is needed afterwards to
    // release the reference the property held.
    if (!GetProperty(object, key, &cell)) return;
    RemoveProperty(object, key);
    ReleaseCellIfAny(cell);
  });
}

void RunOptionsDialog(int16_t templateId, int16_t helpTopic, uint8_t* first, uint8_t* second,
                      uint8_t* third, PropertyKey dependentKey) {
  OptionsRequest request;
  request.templateId = templateId;
  request.handler = OptionsHandler;
  request.helpTopic = helpTopic;
  request.bytes[0] = first;
  request.bytes[1] = second;
  request.bytes[2] = third;
  // Clicks write straight into the preferences, so the old values have to be copied before the
  // dialog starts.
  const uint8_t before[3] = {*first, *second, *third};
  RunModalDialog(request);
  if (!request.accepted) {
    for (int i = 0; i < 3; ++i) *request.bytes[i] = before[i];
    return;
  }
  // OK marks the preferences changed even when the bytes are equal.
  MarkPreferencesChanged();
  bool changed = false;
  // Only the end values count: a button clicked and then clicked back leaves the cached properties
  // alone.
  for (int i = 0; i < 3; ++i) changed = changed || *request.bytes[i] != before[i];
  if (changed) DropCachedProperty(dependentKey);
}

}  // namespace

void SortingOptionsCommand() {
  PreferenceOptions& options = MutablePreferenceOptions();
  // The bytes go in the order of the button pairs 4/5, 6/7 and 8/9; swapping two would tie a
  // button to the wrong option.
  RunOptionsDialog(kSortingOptionsTemplate, kSortingHelpTopic, &options.sortNumeric,
                   &options.sortAscending, &options.sortAppendMissing, kCachedCategoriesKey);
}

void RankingOptionsCommand() {
  PreferenceOptions& options = MutablePreferenceOptions();
  RunOptionsDialog(kRankingOptionsTemplate, kRankingHelpTopic, &options.rankNumeric,
                   &options.rankAscending, &options.rankAverageTies, kCachedResultKey);
}

}  // namespace korvel
