/*
 * Turns a change of case flags into edited state words, an immediate broadcast and a later
 * invalidation of formulas. The setters edit the state block and then go through
 * NotifyCaseFlagChange, while range marks call Broadcast directly because the marked range must
 * survive. Broadcast tells the windows and listeners, then adds the change to the low half of the
 * relation cell's third field and posts level 7. ObjectLinksTask reads those words later,
 * invalidates the dependents and zeroes them. The suppression switch and the hooks are shared
 * state.
 */
#include "store/case_flags.h"

#include <algorithm>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "store/block_views.h"
#include "store/callback_context.h"
#include "store/case_state_blocks.h"
#include "store/change_propagation.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/owned_value.h"
#include "store/property_table.h"
#include "store/relation_case_records.h"
#include "store/relation_finding.h"
#include "store/role_slots.h"
#include "store/typed_vector_views.h"

namespace korvel {

namespace {

constexpr TaskLevel kObjectLinksLevel = 7;
constexpr PropertyKey kRootRelationsKey = -75;
// The three masks do not overlap, so several changes can share one pending word and still be told
// apart when the task runs.
constexpr uint16_t kSelectionChange = 0x0100;
constexpr uint16_t kSymbolChange = 0x0E00;
constexpr uint16_t kColourChange = 0x00FF;
constexpr int32_t kSelectedFunction = 161;
constexpr int32_t kColorsFunction = 162;
constexpr int32_t kSymbolsFunction = 163;

CaseFlagState state;
Hook<> caseFlagsChanged;
Hook<CellId> windowCaseFlagsChanged;
Hook<CellId, int32_t> relationScrolled;

void TellWindowOfChange(CellId window) { windowCaseFlagsChanged.Tell(window); }

// Only the low 16 bits are replaced: a third field of 0x00120100 given 0x0F00 becomes 0x00120F00,
// so the high half survives.
void SetPendingWord(CellId relation, uint16_t word) {
  const auto third = static_cast<uint32_t>(GetCellThird(relation));
  SetCellThird(relation, static_cast<int32_t>((third & 0xFFFF0000u) | word));
}

// Selection and colour together, 1 | 4 = 5, give 0x0100 | 0x00FF = 0x01FF; bits of 0 give an empty
// mask.
uint16_t ChangeMask(int32_t bits) {
  uint16_t mask = 0;
  if ((bits & kSelectionFlags) != 0) mask |= kSelectionChange;
  if ((bits & kSymbolFlags) != 0) mask |= kSymbolChange;
  if ((bits & kColourFlags) != 0) mask |= kColourChange;
  return mask;
}

void Broadcast(const CaseFlagChangeRecord& record) {
  {
    // The published pointer refers to the caller's record, so readers may use it only while this
    // block runs.
    CallbackScope scope(CallbackRecordKind::CaseFlagChange, &record);
    // A handler may make another window current; the saved state puts the former one back when the
    // block ends.
    const SavedWindowState saved;
    WindowManager().forEachWindowObject(TellWindowOfChange);
    caseFlagsChanged.Tell();
  }
  // Checked after the hooks have run, because a handler may have released the relation.
  // Suppression stops only the collecting below: windows and listeners have been told by now.
  if (state.broadcastSuppressed || !IsLiveCell(record.relation) ||
      GetCellKind(record.relation) != CellKind::KindRelation) {
    return;
  }
  // Added to what is already pending, so changes made before the task runs accumulate instead of
  // replacing one another.
  SetPendingWord(record.relation, PendingCaseFlagChanges(record.relation) |
                                      ChangeMask(record.changeBits));
  PostTask(kObjectLinksLevel);
}

// The case record of the front window's stored relation, with that relation retained.
struct FrontRecord {
  OwnedValue relation;
  int32_t count = 0;
  RelationCaseRecord record;
};

// The relation comes first because the record is read through its id. On false the other fields
// must not be used.
bool ReadFrontRecord(FrontRecord* front) {
  return GetFrontWindowStoredRelation(front->relation.out()) &&
         ReadRelationCaseRecord(front->relation.id(), &front->count, &front->record);
}

void MarkFrontRange(int32_t first, int32_t end, int32_t changeKind) {
  FrontRecord front;
  if (!ReadFrontRecord(&front)) return;
  // The first case is cut before the end, since it is the lower bound for the end. With 20 cases,
  // -5 and 30 become 0 and 20, while 10 and 2 become 10 and 10, an empty range.
  first = std::clamp(first, 0, front.count);
  end = std::clamp(end, first, front.count);
  front.record.selectionStart = first;
  front.record.selectionEnd = end;
  // Exactly the range stays selected: a drag marks its growing range again and again, and a
  // flip would unselect what the last mark selected.
  if (!WriteRelationCaseRecord(front.relation.id(), front.record) ||
      !DeselectAllInStateBlock(front.record.states, front.count) ||
      !SelectRangeInStateBlock(front.record.states, first, end)) {
    return;
  }
  // NotifyCaseFlagChange would set selectionEnd to -1 and so lose the range just written, hence
  // the direct broadcast.
  Broadcast(CaseFlagChangeRecord{front.relation.id(), changeKind, kSelectionFlags,
                                 front.record.states, front.count, first, end});
}

enum class Attribute : uint8_t { Colour, Symbol, Selection };

// Stores one byte per case into the bits of the chosen attribute, leaving the other bits of each
// word alone. A vector that is not of bytes returns false before the document is marked changed;
// one of the wrong length skips the loop but still notifies and returns true.
bool SetCaseAttribute(CellId relation, CellId vector, Attribute attribute, int32_t bits) {
  TypedVectorView view;
  if (!ViewTypedVector(vector, &view) || view.elementType() != ElementType::Byte ||
      !CheckTypedVectorView(view)) {
    return false;
  }
  BlockId states = kNoBlock;
  int32_t count = 0;
  if (!OpenCaseFlagsForChange(relation, &states, &count)) return false;
  if (view.count == count) {
    // Both locks end with this block, before the windows are told and may open the states
    // themselves.
    LockedBlock bytes(view.block, LockedBlock::Access::Read);
    LockedBlock words(states, LockedBlock::Access::Write);
    if (!bytes.ok() || !words.ok()) return false;
    const std::span<const int8_t> source = ElementsOf<const int8_t>(bytes.bytes());
    const std::span<uint16_t> target = ElementsOf<uint16_t>(words.bytes());
    // The state block must hold a word for each case; a shorter one is refused before a word is
    // written.
    if (target.size() < static_cast<size_t>(count)) return RefuseBadArgument();
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
      const int8_t byte = source[i];
      uint16_t& word = target[i];
      switch (attribute) {
        case Attribute::Colour: {
          // 70 is cut to 62 (0x3E); -5 is cut to -1, which the cast to an unsigned byte turns into
          // 0xFF.
          const auto colour = static_cast<uint8_t>(std::clamp<int8_t>(byte, -1, 62));
          word = static_cast<uint16_t>((word & ~kCaseColourBits) | colour);
          break;
        }
        case Attribute::Symbol:
          // The mask with 7 wraps instead of clamping: 9 stores symbol 1 and -1 stores symbol 7.
          word = static_cast<uint16_t>((word & ~kCaseSymbolBits) |
                                       ((static_cast<uint16_t>(byte) & 7) << kCaseSymbolShift));
          break;
        case Attribute::Selection:
          // Negative bytes select too, since the test is for non-zero.
          word = static_cast<uint16_t>(byte != 0 ? (word | kCaseSelectedBit)
                                                 : (word & ~kCaseSelectedBit));
          break;
      }
    }
  }
  NotifyCaseFlagChange(relation, bits, states, count);
  return true;
}

}  // namespace

const CaseFlagState& GetCaseFlagState() { return state; }
void ResetCaseFlagState() { state = CaseFlagState{}; }
Hook<CellId>& WindowCaseFlagsChangedHook() { return windowCaseFlagsChanged; }
Hook<>& CaseFlagsChangedHook() { return caseFlagsChanged; }

// Clears the scroll hook as well, so listeners of all three events have to register again.
void ResetCaseFlagEvents() {
  windowCaseFlagsChanged.Clear();
  caseFlagsChanged.Clear();
  relationScrolled.Clear();
}
// A plain switch, not a counter: one call with false ends the suppression however many calls
// turned it on.
void SuppressCaseFlagBroadcast(bool suppressed) { state.broadcastSuppressed = suppressed; }

uint16_t PendingCaseFlagChanges(CellId relation) {
  return static_cast<uint16_t>(static_cast<uint32_t>(GetCellThird(relation)) & 0xFFFFu);
}

bool OpenCaseFlagsForChange(CellId relation, BlockId* states, int32_t* count) {
  MarkDocumentDirty();
  return GetRelationCaseStates(relation, count, states);
}

void NotifyCaseFlagChange(CellId relation, int32_t bits, BlockId states, int32_t count) {
  if ((bits & kSelectionFlags) != 0) {
    int32_t cases = 0;
    RelationCaseRecord record;
    // Done before the broadcast, so a window that reads the record no longer finds the old range.
    // When the record cannot be read the broadcast still goes out.
    if (ReadRelationCaseRecord(relation, &cases, &record)) {
      record.selectionEnd = -1;
      WriteRelationCaseRecord(relation, record);
    }
  }
  Broadcast(CaseFlagChangeRecord{relation, 0, bits, states, count, -1, -1});
}

void SetFrontRelationCaseMarks(int32_t first, int32_t end) { MarkFrontRange(first, end, 1); }

void MarkFrontRelationCase(int32_t index) {
  FrontRecord front;
  if (!ReadFrontRecord(&front)) return;
  // An index equal to the count is already past the last case. Both outside branches mark an empty
  // range, which deselects every case and is told as change kind 1 rather than 2.
  if (index >= front.count) {
    SetFrontRelationCaseMarks(front.count, front.count);
  } else if (index < 0) {
    SetFrontRelationCaseMarks(0, 0);
  } else {
    MarkFrontRange(index, index + 1, 2);
  }
}

bool SetCaseColors(CellId relation, CellId vector) {
  return SetCaseAttribute(relation, vector, Attribute::Colour, kColourFlags);
}

bool SetCaseSymbols(CellId relation, CellId vector) {
  return SetCaseAttribute(relation, vector, Attribute::Symbol, kSymbolFlags);
}

bool SetCaseSelection(CellId relation, CellId vector) {
  return SetCaseAttribute(relation, vector, Attribute::Selection, kSelectionFlags);
}

void SelectAllRelationCases(CellId relation) {
  BlockId states = kNoBlock;
  int32_t count = 0;
  if (!OpenCaseFlagsForChange(relation, &states, &count) ||
      !SelectAllInStateBlock(states, count)) {
    return;
  }
  NotifyCaseFlagChange(relation, kSelectionFlags, states, count);
}

void SelectAllFrontRelationCases() {
  OwnedValue relation;
  if (GetFrontWindowRelation(relation.out())) SelectAllRelationCases(relation.id());
}

bool FrontRelationHasSelection() {
  OwnedValue relation;
  BlockId states = kNoBlock;
  int32_t count = 0;
  return GetFrontWindowRelation(relation.out()) &&
         GetRelationCaseStates(relation.id(), &count, &states) &&
         AnySelectedInStateBlock(states, count);
}

Hook<CellId, int32_t>& RelationScrolledHook() { return relationScrolled; }

void ScrollRelationToCase(CellId relation, int32_t index) {
  int32_t count = 0;
  RelationCaseRecord record;
  if (!ReadRelationCaseRecord(relation, &count, &record)) return;
  // The index is stored as given, without being cut to the case count, and the listeners are told
  // only after the record is written.
  record.firstVisibleCase = index;
  WriteRelationCaseRecord(relation, record);
  relationScrolled.Tell(relation, index);
}

void ScrollRelationVariableWindows(int32_t index) {
  OwnedValue relation;
  if (GetFrontWindowStoredRelation(relation.out())) ScrollRelationToCase(relation.id(), index);
}

void ObjectLinksTask() {
  CellId root = kNoCell;
  if (GetRoleObject(kRootFolderRole, &root)) {
    for (int32_t relationObject : IdsInProperty(root, kRootRelationsKey)) {
      int32_t relation = kNoCell;
      // Objects without a live cached relation are passed over, so one that has not been evaluated
      // does not stop the walk.
      if (!IsObjectCell(relationObject) ||
          !GetProperty(relationObject, kCachedRelationKey, &relation) ||
          !IsLiveCell(relation) || GetCellKind(relation) != CellKind::KindRelation) {
        continue;
      }
      const uint16_t pending = PendingCaseFlagChanges(relation);
      if (pending == 0) continue;
      const std::vector<int32_t> users = IdsInProperty(relationObject, kUsersListKey);
      for (auto user = users.rbegin(); user != users.rend(); ++user) {
        if (!IsLiveCell(*user) || GetCellKind(*user) != CellKind::KindFunctionCall) continue;
        const uint16_t function = GetCellCode(*user);
        // A pending word of 0x0100 makes only calls of 161 react; 0x01FF makes those of 161 and
        // 162 react, but not 163.
        const bool reacts = (function == kSelectedFunction && (pending & kSelectionChange) != 0) ||
                            (function == kColorsFunction && (pending & kColourChange) != 0) ||
                            (function == kSymbolsFunction && (pending & kSymbolChange) != 0);
        if (!reacts) continue;
        // The call itself is only the link: the cells that use its result are the ones whose data
        // is dropped.
        for (int32_t dependent : IdsInProperty(*user, kUsersListKey)) InvalidateData(dependent);
      }
      // Zeroed after the walk over the users, because each of them is tested against the word read
      // above.
      SetPendingWord(relation, 0);
    }
  }
  // Reached without a root folder too, so the task does not stay pending.
  ClearTask(kObjectLinksLevel);
}

}  // namespace korvel
