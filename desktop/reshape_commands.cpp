/*
 * Carries out the commands that rearrange variables into new relations: repeating and replicating
 * cases, appending variables end to end, splitting by group and transposing. Each works on the
 * text form or the carried values of its sources, checks the new case count in 64 bits where it
 * adds counts up, makes or finds a relation of that count, and files the results there. The
 * new-object folder is shared state that decides where things land, so the commands redirect it
 * inside a NewObjectFolderScope. Failures mostly travel as a pending error, which the loops test
 * before going on.
 */
#include "desktop/reshape_commands.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "desktop/carried_variables.h"
#include "desktop/command_arguments.h"
#include "desktop/folder_windows.h"
#include "desktop/random_data.h"
#include "desktop/relation_finding_folders.h"
#include "desktop/variable_relations.h"
#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/number_text.h"
#include "foundation/string_lists.h"
#include "lang/default_names.h"
#include "lang/exclusion_masks.h"
#include "lang/object_answers.h"
#include "lang/text_building.h"
#include "lang/vector_operands.h"
#include "platform/dialog_templates.h"
#include "platform/event_pump.h"
#include "platform/field_checks.h"
#include "platform/many_categories.h"
#include "platform/message_boxes.h"
#include "platform/modal_dialogs.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/cell_readers.h"
#include "store/cell_space.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/owned_value.h"
#include "store/relation_finding.h"
#include "store/text_vector_builders.h"

namespace korvel {

namespace {

constexpr ErrorCode kNoVariableError = 720;
constexpr ErrorCode kTwoVariablesError = 721;
constexpr ErrorCode kRelationsDifferError = 717;

constexpr int16_t kNamesList = 70;
constexpr int16_t kAppendItem = 1;          // "Append"
constexpr int16_t kDataItem = 2;            // "Data"
constexpr int16_t kGroupsItem = 3;          // "Groups"
constexpr int16_t kSeriesItem = 4;          // "Series"
constexpr int16_t kParallelAppendItem = 8;  // "Parallel Append"
constexpr int16_t kYGroupItem = 9;          // "y"
constexpr int16_t kXGroupItem = 10;         // "x"
constexpr int16_t kYRoleItem = 11;          // "Y"
constexpr int16_t kVariablesItem = 12;      // "Variables"
constexpr int16_t kCaseItem = 13;           // "Case"
constexpr int16_t kXRoleItem = 30;          // "X"
constexpr int16_t kDefaultNamesList = 4;
constexpr int16_t kTransposeItem = 20;  // "Transpose"
constexpr int16_t kReselectList = 33;
constexpr int16_t kAtLeastOneItem = 14;
constexpr int16_t kMoreThanOneItem = 23;
constexpr int16_t kManyVariablesItem = 24;
// Transposing makes a variable of each case, so 100 cases pass without a question and 101 ask
// first.
constexpr int32_t kAskBeyondCases = 100;

// Dialog 129.
constexpr int16_t kOk = 1;
constexpr int16_t kCancel = 2;
constexpr int16_t kEachField = 5;
constexpr int16_t kWholeField = 8;
constexpr int16_t kHelpButton = 10;
constexpr int16_t kRepeatHelpTopic = 6;
constexpr int16_t kRepeatFactorName = 5;  // "the repeat factor" of list 34

CountedString Listed(int16_t list, int16_t item) {
  CountedString text;
  CopyListString(&text, list, item);
  return text;
}

// Puts a colon between the names: "weight" and "site" give "weight:site".
CountedString Joined(const CountedString& a, const CountedString& b) {
  CountedString text = a;
  AppendCharToCountedString(&text, ':');
  AppendCountedString(&text, b);
  return text;
}

CountedString NameOf(CellId object) {
  CountedString name;
  ObjectNameText(object, &name);
  return name;
}

// Replaces the first "^0" of the listed text. A text without that mark is returned as it is.
std::string WithParameter(int16_t list, int16_t item, const std::string& parameter) {
  std::string text = ListedText(list, item);
  const size_t at = text.find("^0");
  if (at != std::string::npos) text.replace(at, 2, parameter);
  return text;
}

void ShowReselect(int16_t item, int16_t roleItem) {
  ShowStopMessage(WithParameter(kReselectList, item, ListedText(kNamesList, roleItem)));
}

// The one relation of the parts; 717 when they have none, as well as when they differ.
bool CommonRelation(BlockId a, BlockId b, CellId c) {
  CellId relation = kNoCell;
  if (!RelationOfParts(a, b, c, &relation)) {
    if (!ErrorPending()) PostError(kRelationsDifferError);
    return false;
  }
  // Just the agreement matters to the callers, so the reference handed back is given up at once.
  ReleaseCell(relation);
  return true;
}

// The text form of the object as a locked, fully checked vector.
class ObjectText {
 public:
  // A failure at any step leaves ok_ false, after which count is 0 and each item is empty. Callers
  // that must not go on with empty text have to ask ok.
  explicit ObjectText(CellId object) {
    if (!TextOfObject(object, cell_.out()) || !GetTextVectorOfCell(cell_.id(), &vector_)) {
      return;
    }
    locked_.emplace(vector_, LockedBlock::Access::Read, LockedTextVector::Check::Full);
    ok_ = locked_->ok();
  }
  bool ok() const { return ok_; }
  int32_t count() const { return ok_ ? locked_->count() : 0; }
  // An empty item past the end.
  std::span<const uint8_t> Item(int32_t i) const {
    if (!ok_ || i < 0 || i >= locked_->count()) return {};
    return locked_->Item(i);
  }

 private:
  // Declared before locked_ so that it is destroyed after it: the lock ends first, then the text
  // cell it reads from is released.
  OwnedValue cell_;
  TextVector vector_;
  std::optional<LockedTextVector> locked_;
  bool ok_ = false;
};

// The text cell as a text variable of a relation of its length, found or made.
void FileTextInRelationForCases(CellId text, const CountedString& name) {
  TextVector vector;
  if (!GetTextVectorOfCell(text, &vector)) return;
  // Restores the folder on every return, which is why the previous folder handed back below is not
  // used.
  NewObjectFolderScope restore;
  CellId previous = kNoCell;
  CellId relation = kNoCell;
  if (!FindOrMakeRelationForCases(RelationCriteria{vector.count, 1}, &previous, &relation)) {
    return;
  }
  CellId variable = kNoCell;
  MakeTextVariableFromCell(relation, text, name, &variable);
}

// The counts' sum as a new relation's case count.
bool TotalOfCounts(BlockId counts, int32_t n, int32_t* out) {
  LockedBlock locked(counts, LockedBlock::Access::Read);
  if (!locked.ok()) return false;
  const std::span<const int32_t> values = ElementsOf<const int32_t>(locked.bytes());
  if (n < 0 || static_cast<size_t>(n) > values.size()) return RefuseBadArgument();
  // Summed in 64 bits, so that counts which together exceed a 32-bit case count are refused
  // instead of wrapping.
  int64_t total = 0;
  for (int32_t i = 0; i < n; ++i) total += values[static_cast<size_t>(i)];
  return AcceptNewCaseCount(total, out);
}

// RunModalDialog gets this as its DialogDescriptor, and the handler casts it back to reach the
// extra fields. The factors count as an answer only once accepted is set.
struct RepeatRequest : DialogDescriptor {
  int32_t each = 1;
  int32_t whole = 1;
  bool accepted = false;
};

void RepeatHandler(DialogDescriptor& descriptor) {
  auto& request = static_cast<RepeatRequest&>(descriptor);
  // Message 0 prepares the dialog: both factors start at 1 and the whole-list field has the focus.
  if (descriptor.message == 0) {
    PutItemLong(kEachField, 1);
    PutItemLong(kWholeField, 1);
    FocusItemSelectAll(kWholeField);
    return;
  }
  switch (descriptor.item) {
    case kOk:
      // The second field is read only after the first has passed. If either is refused, end stays
      // unset and the dialog remains open for another try.
      if (ReadPositiveIntegerField(kEachField, kRepeatFactorName, &request.each) &&
          ReadPositiveIntegerField(kWholeField, kRepeatFactorName, &request.whole)) {
        request.accepted = true;
        request.end = true;
      }
      break;
    case kCancel: request.end = true; break;
    case kHelpButton: OpenHelpIndex(kRepeatHelpTopic, 0); break;
    default: break;
  }
}

// The relation "Append" of the list's variables with "Data" and "Groups"; the counts and
// the total for "Series".
struct AppendResult {
  // These three ids are plain references that the result does not release; the counts block alone
  // is owned and freed with it.
  CellId relation = kNoCell;
  CellId data = kNoCell;
  CellId groups = kNoCell;
  OwnedBlock counts;
  int32_t total = 0;
};

// Fills the result step by step, so after a failure the fields set so far still name what was
// made. The total has to be known before the relation is made, and the relation before its
// variables.
bool AppendList(BlockId list, AppendResult* result) {
  const int32_t n = static_cast<int32_t>(IdsInBlock(list).size());
  if (n < 2) {
    PostError(kTwoVariablesError);
    return false;
  }
  if (!CaseCountsOfVariables(list, n, result->counts.out()) ||
      !TotalOfCounts(result->counts.id(), n, &result->total) ||
      !MakeNewRelation(Listed(kNamesList, kAppendItem), &result->relation, result->total)) {
    return false;
  }
  ChangeNewObjectFolder(result->relation);
  if (!AppendVariablesAsText(result->relation, list, n, result->total,
                             Listed(kNamesList, kDataItem), &result->data)) {
    return false;
  }
  TextVector names;
  if (!NamesOfVariables(list, n, &names)) return false;
  OwnedValue groups;
  const bool repeated = RepeatNamesByCounts(names, result->counts.id(), groups.out());
  // Freed before the outcome is looked at, so the names do not outlive a failed repetition.
  FreeTextVector(names);
  return repeated && MakeTextVariableFromCell(result->relation, groups.id(),
                                              Listed(kNamesList, kGroupsItem), &result->groups);
}

// The included cases (mask byte 0, a group in range) ordered by group in one counting sort,
// case order kept within each: group k's cases are order[starts[k], starts[k + 1]). Each
// case's group, -1 for one left out, is groupOf[i].
bool SortCasesByGroup(const CaseGroups& groups, BlockId mask, int32_t n,
                      std::vector<int32_t>* starts, std::vector<int32_t>* order,
                      std::vector<int32_t>* groupOf) {
  LockedBlock codes(groups.groups, LockedBlock::Access::Read);
  LockedBlock excluded(mask, LockedBlock::Access::Read);
  if (!codes.ok() || !excluded.ok()) return false;
  const std::span<const int32_t> code = ElementsOf<const int32_t>(codes.bytes());
  const std::span<const uint8_t> out = excluded.bytes();
  if (n < 0 || code.size() < static_cast<size_t>(n) || out.size() < static_cast<size_t>(n)) {
    return RefuseBadArgument();
  }
  groupOf->resize(static_cast<size_t>(n));
  starts->assign(static_cast<size_t>(groups.count) + 1, 0);
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
    const int32_t k = code[i];
    (*groupOf)[i] = out[i] == 0 && k >= 0 && k < groups.count ? k : -1;
    // Tallied one place further on, at k + 1, so that the running sum below turns the tallies
    // directly into start positions.
    if ((*groupOf)[i] >= 0) ++(*starts)[static_cast<size_t>(k) + 1];
  }
  // For codes 1, 0, 1, -1, 0 in two groups with no case masked, the tallies 0, 2, 2 become starts
  // 0, 2, 4, and order ends up as 1, 4, 0, 2.
  for (size_t k = 1; k < starts->size(); ++k) (*starts)[k] += (*starts)[k - 1];
  // A separate cursor per group moves on as cases are placed, so starts keeps the bounds that
  // SplitGroups needs later.
  std::vector<int32_t> next(starts->begin(), starts->end() - 1);
  order->resize(static_cast<size_t>(starts->back()));
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
    const int32_t k = (*groupOf)[i];
    if (k >= 0)
      (*order)[static_cast<size_t>(next[static_cast<size_t>(k)]++)] = static_cast<int32_t>(i);
  }
  return true;
}

// The blocks of case indices, one per group, freed with it.
struct GroupIndexBlocks {
  std::vector<BlockId> blocks;
  ~GroupIndexBlocks() {
    for (const BlockId block : blocks) FreeBlockIfAny(block);
  }
};

// A folder named after the group variable, made the destination, holding a relation per
// group named by its label, each holding every Y variable's cases of that group. The
// relations are made first and then filled variable by variable, so that each source is
// read while it is in the cache.
void SplitGroups(const std::vector<int32_t>& ys, CellId group, const CaseGroups& groups,
                 BlockId mask, int32_t n) {
  std::vector<int32_t> starts;
  std::vector<int32_t> order;
  std::vector<int32_t> groupOf;
  TextVector labels;
  CellId before = kNoCell;
  // The folder is made last, so a failed sort or unreadable labels leave no empty folder behind.
  if (!SortCasesByGroup(groups, mask, n, &starts, &order, &groupOf) ||
      !GetTextVectorOfCell(groups.labels, &labels) ||
      !MakeResultsFolderCurrent(NameOf(group), &before)) {
    return;
  }
  // Taken after the results folder became current, so this is the group variable's folder, while
  // before is the one outside it.
  const CellId groupFolder = GetNewObjectFolder();
  const auto count = static_cast<size_t>(groups.count);
  std::vector<CountedString> names(count);
  std::vector<CellId> relations(count, kNoCell);
  GroupIndexBlocks indices;
  // Filled with kNoBlock first, so the destructor and the loops below can tell which groups never
  // got a block.
  indices.blocks.assign(count, kNoBlock);
  for (size_t k = 0; k < count && !ErrorPending(); ++k) {
    const int32_t cases = starts[k + 1] - starts[k];
    if (!GetTextVectorItem(labels, static_cast<int32_t>(k), &names[k]) ||
        !NewBlockOfLongs(cases, &indices.blocks[k])) {
      // A group skipped here keeps kNoCell as its relation and is passed over when the variables
      // are carried.
      continue;
    }
    {
      LockedBlock written(indices.blocks[k], LockedBlock::Access::Write);
      if (!written.ok()) continue;
      // Copies the group's slice of order. With starts 0, 2, 4, group 1 takes the entries at 2 and
      // 3.
      std::copy_n(order.begin() + starts[k], cases, ElementsOf<int32_t>(written.bytes()).begin());
    }
    MakeNewRelation(names[k], &relations[k], cases);
  }
  // Where each included case goes among the groups' cases, for carrying a number variable
  // by one pass over its cases.
  CasePositions positions;
  // Moves groupOf away, so it must not be read after this. Without positions the variables are
  // still carried through the index blocks.
  const bool positioned = PositionsOfGroups(std::move(groupOf), groups.count, &positions);
  for (const CellId y : ys) {
    const CountedString yName = NameOf(y);
    GroupedRuns runs;
    // When this succeeds, the variable's values are already laid out in runs per group and each
    // relation takes its own run. Otherwise each group picks its cases through its index block.
    const bool scattered =
        positioned && !ErrorPending() && GroupVariableValues(y, positions, &runs);
    for (size_t k = 0; k < count && !ErrorPending(); ++k) {
      // Both are needed: a group can have an index block and still lack a relation.
      if (relations[k] == kNoCell || indices.blocks[k] == kNoBlock) continue;
      ChangeNewObjectFolder(relations[k]);
      const int32_t cases = starts[k + 1] - starts[k];
      if (scattered) {
        CarryGroupedRun(runs, k, relations[k], Joined(names[k], yName));
      } else {
        CarryVariableThroughIndex(y, relations[k], Joined(names[k], yName), indices.blocks[k],
                                  cases, n);
      }
    }
    // Back to the group folder after each variable, since the inner loop leaves the last group's
    // relation as the destination.
    ChangeNewObjectFolder(groupFolder);
  }
  ChangeNewObjectFolder(before);
}

}  // namespace

bool AcceptNewCaseCount(int64_t count, int32_t* out) {
  // Callers must add up in 64 bits before asking, as a sum that had already wrapped could look
  // valid here. INT32_MAX itself is accepted, and a negative count gets the same error as one too
  // large.
  if (count < 0 || count > INT32_MAX) {
    PostError(kTooManyCasesError);
    return false;
  }
  *out = static_cast<int32_t>(count);
  return true;
}

bool AskRepeatFactors(int32_t* each, int32_t* whole) {
  RepeatRequest request;
  request.templateId = kRepeatVariablesTemplate;
  request.handler = RepeatHandler;
  RunModalDialog(request);
  // On cancel the caller's two factors keep the values they had.
  if (!request.accepted) return false;
  *each = request.each;
  *whole = request.whole;
  return true;
}

void RepeatVariablesBy(BlockId list, int32_t each, int32_t whole) {
  BusyScope busy;
  for (const CellId variable : IdsInBlock(list)) {
    if (ErrorPending()) break;
    OwnedValue text;
    if (!TextOfObject(variable, text.out())) continue;
    TextVector vector;
    // Receives the checked total but is not used further. The check is there to refuse an
    // oversized result before its text is built.
    int32_t total = 0;
    if (!GetTextVectorOfCell(text.id(), &vector) ||
        !AcceptNewCaseCount(PatternTotal(vector.count, each, whole), &total)) {
      continue;
    }
    OwnedValue repeated;
    if (!RepeatTextValue(text.id(), whole, each, repeated.out())) continue;
    // Each variable is filed by its own length, so sources with different case counts can end up
    // in different relations.
    FileTextInRelationForCases(repeated.id(), NameOf(variable));
  }
}

void RepeatVariables(BlockId list, CellId /*selector*/) {
  int32_t each = 1;
  int32_t whole = 1;
  if (!AskRepeatFactors(&each, &whole)) return;
  RepeatVariablesBy(list, each, whole);
}

void ReplicateYByX(CellId y, CellId x, CellId /*selector*/) {
  // The pair exists to hand both variables to CommonRelation as one list; it is freed on return.
  OwnedBlock pair;
  if (!MakeTwoElementBlock(y, x, pair.out()) || !CommonRelation(pair.id(), kNoBlock, kNoCell)) {
    return;
  }
  OwnedValue text;
  OwnedValue counts;
  if (!TextOfObject(y, text.out()) || !NumbersOfObject(x, counts.out())) return;
  {
    // The new length in 64 bits first; a negative count is the replication's own complaint.
    const IndexOperand repeats(counts.id());
    if (!repeats.ok()) return;
    int64_t total = 0;
    bool negative = false;
    for (const int32_t k : repeats.elements()) {
      // Counts of 2, 0 and 3 add up to 5. A negative one adds nothing and turns the limit check
      // off, which leaves the report to RepeatItemsByCounts.
      negative = negative || k < 0;
      total += std::max(k, 0);
    }
    int32_t accepted = 0;
    if (!negative && !AcceptNewCaseCount(total, &accepted)) return;
  }
  OwnedValue replicated;
  if (!RepeatItemsByCounts(text.id(), counts.id(), replicated.out())) return;
  FileTextInRelationForCases(replicated.id(), Joined(NameOf(y), NameOf(x)));
}

void ReplicateCommand() { RunOnPairs(ReplicateYByX); }

bool CaseCountsOfVariables(BlockId list, int32_t n, BlockId* out) {
  const std::vector<int32_t> ids = IdsInBlock(list);
  // A list longer than n is accepted and its first n variables are used; a shorter one is refused.
  if (n < 0 || static_cast<size_t>(n) > ids.size()) return RefuseBadArgument();
  OwnedBlock counts;
  if (!NewBlockOfLongs(n, counts.out())) return false;
  {
    LockedBlock locked(counts.id(), LockedBlock::Access::Write);
    if (!locked.ok()) return false;
    const std::span<int32_t> values = ElementsOf<int32_t>(locked.bytes());
    for (int32_t i = 0; i < n; ++i) {
      // If one count cannot be read, the block is freed by its owner and the caller gets no partly
      // filled counts.
      if (!CaseCountOfObject(ids[static_cast<size_t>(i)], &values[static_cast<size_t>(i)])) {
        return false;
      }
    }
  }
  *out = counts.Release();
  return true;
}

bool AppendVariablesAsText(CellId relationObject, BlockId list, int32_t n, int32_t total,
                           const CountedString& name, CellId* out) {
  *out = kNoCell;
  const std::vector<int32_t> ids = IdsInBlock(list);
  if (n < 0 || static_cast<size_t>(n) > ids.size()) return RefuseBadArgument();
  // Owns the text cells that the vectors in parts come from, so it has to live until they have
  // been joined.
  std::vector<OwnedValue> texts(static_cast<size_t>(n));
  std::vector<TextVector> parts(static_cast<size_t>(n));
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!TextOfObject(ids[i], texts[i].out()) || !GetTextVectorOfCell(texts[i].id(), &parts[i])) {
      return false;
    }
  }
  TextVector appended;
  if (!ConcatenateTextVectors(parts, &appended)) return false;
  // The relation was made for total cases, so text of any other length is refused before it can
  // become one of its variables. The vector has not been handed on yet and is freed here.
  if (appended.count != total) {
    FreeTextVector(appended);
    PostError(kCaseCountsError);
    return false;
  }
  return MakeVariableFromText(relationObject, appended, name, out);
}

bool NamesOfVariables(BlockId list, int32_t n, TextVector* out) {
  const std::vector<int32_t> ids = IdsInBlock(list);
  if (n < 0 || static_cast<size_t>(n) > ids.size()) return RefuseBadArgument();
  // Holds the bytes that the spans in items point at. Both vectors get their full size first,
  // because a reallocation would leave the spans dangling.
  std::vector<CountedString> names(static_cast<size_t>(n));
  std::vector<std::span<const uint8_t>> items(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    GetDisplayName(ids[i], &names[i]);
    items[i] = CountedText(names[i]);
  }
  return TextVectorFromItems(items, out);
}

// Names a and b with counts 3 and 2 give a, a, a, b, b, which lines up with the cases of the
// appended variable.
bool RepeatNamesByCounts(const TextVector& names, BlockId counts, CellId* out) {
  TextVector repeated;
  return RepeatTextVectorItems(names, counts, &repeated) && TextVectorResult(repeated, out);
}

// Numbers the cases from 1 again within each source: counts 3 and 2 with total 5 give 1, 2, 3, 1,
// 2.
bool SeriesNumbers(int32_t n, int32_t total, BlockId counts, CellId* out) {
  LockedBlock locked(counts, LockedBlock::Access::Read);
  if (!locked.ok()) return false;
  const std::span<const int32_t> values = ElementsOf<const int32_t>(locked.bytes());
  if (n < 0 || static_cast<size_t>(n) > values.size()) return RefuseBadArgument();
  int64_t sum = 0;
  for (int32_t i = 0; i < n; ++i) sum += std::max(values[static_cast<size_t>(i)], 0);
  // The block below holds exactly total numbers and the writing loop has no bound of its own, so
  // the counts must agree with it first. A negative count is taken as 0, just as that loop writes
  // nothing for it.
  if (sum != total) return RefuseBadArgument();
  OwnedBlock numbers;
  if (!NewBlockOfDoubles(total, numbers.out())) return false;
  {
    LockedBlock written(numbers.id(), LockedBlock::Access::Write);
    if (!written.ok()) return false;
    double* at = ElementsOf<double>(written.bytes()).data();
    for (int32_t i = 0; i < n; ++i) {
      const int32_t count = values[static_cast<size_t>(i)];
      for (int32_t k = 0; k < count; ++k) *at++ = static_cast<double>(k + 1);
    }
  }
  if (!NewNumberVectorCell(numbers.id(), total, out)) return false;
  // The new cell holds the block now, so the local owner lets go of it without freeing it.
  numbers.Release();
  return true;
}

void AppendAndMakeGroup(BlockId list, CellId /*selector*/) {
  NewObjectFolderScope restore;
  BusyScope busy;
  AppendResult result;
  AppendList(list, &result);
}

bool AppendSelectedVariables(CellId* data, CellId* groups, CellId* series) {
  *data = *groups = *series = kNoCell;
  if (!CollectCommandArguments(2)) return false;
  const CommandArgumentLists& lists = GetCommandArgumentLists();
  // The ids are copied out before ClearArgumentLists empties the shared argument lists they come
  // from.
  std::vector<int32_t> ids(static_cast<size_t>(CountArgumentList(lists.allList)));
  for (size_t i = 0; i < ids.size(); ++i) {
    ArgumentAt(lists.allList, static_cast<int32_t>(i), &ids[i]);
  }
  ClearArgumentLists();
  OwnedBlock list;
  if (!NewBlock(0, list.out())) return false;
  for (const int32_t id : ids) {
    if (!AppendIdToBlock(list.id(), id)) return false;
  }
  NewObjectFolderScope restore;
  BusyScope busy;
  AppendResult result;
  const bool appended = AppendList(list.id(), &result);
  *data = result.data;
  *groups = result.groups;
  // Data and groups have been handed out by now, so after a failure the caller still learns which
  // of them were made.
  if (!appended) return false;
  OwnedValue numbers;
  return SeriesNumbers(static_cast<int32_t>(ids.size()), result.total, result.counts.id(),
                       numbers.out()) &&
         MakeVariableFromCell(result.relation, numbers.id(), Listed(kNamesList, kSeriesItem),
                              series);
}

void ParallelAppend(BlockId yList, BlockId xList, CellId /*selector*/) {
  // The two lists are checked separately: the variables within each must share a relation, but the
  // Y relation and the X relation may differ.
  if (!CommonRelation(yList, kNoBlock, kNoCell) || !CommonRelation(xList, kNoBlock, kNoCell)) {
    return;
  }
  const std::vector<int32_t> ys = IdsInBlock(yList);
  const std::vector<int32_t> xs = IdsInBlock(xList);
  if (ys.empty() || xs.empty()) {
    PostError(kTwoVariablesError);
    return;
  }
  NewObjectFolderScope restore;
  BusyScope busy;
  int32_t p = 0;
  int32_t q = 0;
  int32_t total = 0;
  CellId relation = kNoCell;
  // The first variable of each list gives the case count for its whole list, as the relation is
  // common to it. The Y cases come first in the result, then the X cases.
  if (!CaseCountOfObject(ys.front(), &p) || !CaseCountOfObject(xs.front(), &q) ||
      !AcceptNewCaseCount(int64_t{p} + q, &total) ||
      !MakeNewRelation(Listed(kNamesList, kParallelAppendItem), &relation, total)) {
    return;
  }
  ChangeNewObjectFolder(relation);
  for (size_t i = 0; i < ys.size() && !ErrorPending(); ++i) {
    OwnedBlock pair;
    CellId variable = kNoCell;
    // When the X list is shorter, its last variable serves the remaining Ys: three Ys with two Xs
    // pair as 1-1, 2-2, 3-2. Surplus Xs are not used.
    if (!MakeTwoElementBlock(ys[i], xs[std::min(i, xs.size() - 1)], pair.out())) continue;
    AppendVariablesAsText(relation, pair.id(), 2, total, NameOf(ys[i]), &variable);
  }
  if (ErrorPending()) return;
  const CountedString y = Listed(kNamesList, kYGroupItem);
  const CountedString x = Listed(kNamesList, kXGroupItem);
  // The order must match the counts p and q written below: with 3 Y cases and 2 X cases, Groups
  // reads y, y, y, x, x.
  const std::span<const uint8_t> labels[] = {CountedText(y), CountedText(x)};
  TextVector names;
  OwnedBlock counts;
  if (!TextVectorFromItems(labels, &names)) return;
  OwnedValue groups;
  bool repeated = NewBlockOfLongs(2, counts.out());
  if (repeated) {
    LockedBlock locked(counts.id(), LockedBlock::Access::Write);
    repeated = locked.ok();
    if (repeated) {
      ElementsOf<int32_t>(locked.bytes())[0] = p;
      ElementsOf<int32_t>(locked.bytes())[1] = q;
    }
  }
  repeated = repeated && RepeatNamesByCounts(names, counts.id(), groups.out());
  // Runs whether or not the repetition worked, as the names are not needed after it.
  FreeTextVector(names);
  CellId variable = kNoCell;
  if (repeated) {
    MakeTextVariableFromCell(relation, groups.id(), Listed(kNamesList, kGroupsItem), &variable);
  }
}

void AppendAndMakeGroupCommand() { RunOnAll(AppendAndMakeGroup); }
void ParallelAppendCommand() { RunOnYAndXLists(ParallelAppend); }

void SplitByGroup(BlockId yList, BlockId xList, CellId selector) {
  const std::vector<int32_t> ys = IdsInBlock(yList);
  const std::vector<int32_t> xs = IdsInBlock(xList);
  if (xs.empty()) {
    ShowReselect(kAtLeastOneItem, kXRoleItem);
    return;
  }
  if (ys.empty()) {
    ShowReselect(kAtLeastOneItem, kYRoleItem);
    return;
  }
  NewObjectFolderScope restore;
  // Each X variable splits the same Ys independently. One that fails without an error, or whose
  // many categories the user declines, is skipped and the next is tried.
  for (const CellId group : xs) {
    if (ErrorPending()) break;
    int32_t n = 0;
    OwnedBlock mask;
    // The mask starts from the selector and then also excludes the cases without a category. It
    // has to be complete before the grouping reads it.
    if (!CaseCountOfObject(group, &n) || !NewExclusionMaskWithSelector(selector, n, mask.out()) ||
        !ExcludeUncategorisedCases(group, mask.id(), n) || !ConfirmManyCategories(group)) {
      continue;
    }
    CaseGroups groups;
    if (!GroupCasesByCategory(group, mask.id(), n, &groups)) continue;
    SplitGroups(ys, group, groups, mask.id(), n);
    // SplitGroups just borrows the groups, so they are freed here on every outcome of the split.
    FreeCaseGroups(&groups);
  }
}

// Turns the table round: each X variable becomes a case of the new relation and each included case
// becomes a variable. The optional Y variable supplies the names of those variables.
void TransposeVariables(BlockId yList, BlockId xList, CellId selector) {
  const std::vector<int32_t> ys = IdsInBlock(yList);
  const std::vector<int32_t> xs = IdsInBlock(xList);
  if (ys.size() > 1) {
    ShowReselect(kMoreThanOneItem, kYRoleItem);
    return;
  }
  if (ys.empty() && xs.empty()) {
    PostError(kNoVariableError);
    return;
  }
  if (!CommonRelation(yList, xList, selector)) return;
  int32_t cases = 0;
  // Either list will do for the count, since the variables were just found to share one relation.
  if (!CaseCountOfObject(xs.empty() ? ys.front() : xs.front(), &cases)) return;
  if (cases > kAskBeyondCases &&
      !AskYesNo(WithParameter(kReselectList, kManyVariablesItem, std::to_string(cases)))) {
    return;
  }
  NewObjectFolderScope restore;
  BusyScope busy;
  OwnedBlock mask;
  // Starts as all zero, so without a selector every case is included. With one, the mask is copied
  // so that its lock need not last through the long loop.
  std::vector<uint8_t> excluded(static_cast<size_t>(cases), 0);
  if (selector != kNoCell) {
    if (!NewExclusionMaskWithSelector(selector, cases, mask.out())) return;
    LockedBlock locked(mask.id(), LockedBlock::Access::Read);
    if (!locked.ok() || locked.bytes().size() < excluded.size()) return;
    std::copy_n(locked.bytes().begin(), excluded.size(), excluded.begin());
  }
  CountedString name;
  // Without a selector the relation gets a default name that is unique in the current folder; with
  // one it takes the selector's name.
  if (selector == kNoCell) {
    int32_t counter = -1;
    MakeUniqueDefaultName(GetNewObjectFolder(), Listed(kDefaultNamesList, kTransposeItem),
                          &counter, &name);
  } else {
    GetDisplayName(selector, &name);
  }
  const int32_t nx = static_cast<int32_t>(xs.size());
  CellId relation = kNoCell;
  if (!MakeNewRelation(name, &relation, nx)) return;
  ChangeNewObjectFolder(relation);
  TextVector names;
  CellId made = kNoCell;
  // The first variable lists the names of the X variables, so each row of the new relation shows
  // which variable it came from.
  if (!NamesOfVariables(xList, nx, &names) ||
      !MakeVariableFromText(relation, names, Listed(kNamesList, kVariablesItem), &made)) {
    return;
  }
  std::optional<ObjectText> caseNames;
  if (!ys.empty()) caseNames.emplace(ys.front());
  // The texts of all X variables stay locked together, because each new variable takes one item
  // from every one of them. The optionals let each ObjectText be built in place.
  std::vector<std::optional<ObjectText>> columns(xs.size());
  for (size_t j = 0; j < xs.size(); ++j) {
    columns[j].emplace(xs[j]);
    if (!columns[j]->ok()) return;
  }
  const CountedString caseWord = Listed(kNamesList, kCaseItem);
  std::vector<std::span<const uint8_t>> row(xs.size());
  for (int32_t c = 0; c < cases && !ErrorPending(); ++c) {
    if (excluded[static_cast<size_t>(c)] != 0) continue;
    for (size_t j = 0; j < row.size(); ++j) row[j] = columns[j]->Item(c);
    CountedString caseName;
    // If the Y text could not be read or is shorter than the case count, the name falls back to
    // the word for a case and its number.
    if (caseNames && caseNames->ok() && c < caseNames->count()) {
      CountedFromBytes(caseNames->Item(c), &caseName);
    } else {
      caseName = caseWord;
      // Uses the case's number in the source, counted from 1. If the second of three cases is
      // excluded, the names carry 1 and 3.
      AppendInteger(&caseName, c + 1);
    }
    TextVector values;
    // The spans in row point into the locked columns, and this makes a vector of its own from
    // them, so row can be refilled for the next case.
    if (!TextVectorFromItems(row, &values)) continue;
    MakeVariableFromText(relation, values, caseName, &made);
  }
}

void TransposeCommand() { RunOnYAndXLists(TransposeVariables); }

}  // namespace korvel
