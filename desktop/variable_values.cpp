/*
 * Makes a variable's text and carries the variable through a change. Its state block keeps three
 * cells: the current text, the text before the change and a holder, whose presence marks a change
 * in progress. Beginning a change moves the cached properties to the holder and the current text
 * to the text before. The current text is then rebuilt from that earlier text through the
 * relation's case index vector, and committing releases the holder and the earlier text. Cell
 * references are counted by hand, so each move between fields must keep one reference per field.
 */
#include "desktop/variable_values.h"

#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <vector>

#include "desktop/variable_objects.h"
#include "desktop/variable_relations.h"
#include "desktop/variable_window_typing.h"
#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "lang/formula_printer.h"
#include "lang/value_coercions.h"
#include "platform/message_boxes.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/cell_readers.h"
#include "store/change_propagation.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/object_names.h"
#include "store/owned_value.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/relation_finding.h"
#include "store/typed_vector_views.h"
#include "store/variable_relations.h"

namespace korvel {

namespace {

constexpr PropertyKey kNumbersViewSourceKey = -31;
constexpr int32_t kCurrentTextLong = 4;
constexpr int32_t kTextBeforeLong = 5;
constexpr int32_t kHolderLong = 6;
constexpr int kNumbersViewNotEditableItem = 1;
constexpr int kNotEditableVariableItem = 10;

// The state block as stored: a copy of it held for the current window is written back
// first, so that the cells are read from, and written to, what that copy would later bring
// back.
bool StateBlockOf(CellId variable, BlockId* out) {
  // Other cells and blocks that are too short are refused here, so the readers and writers below
  // touch no field of them.
  if (!IsObjectCell(variable)) return false;
  if (GetCurrentWindowStateRecord().cacheOwner == variable) FlushWindowStateCache();
  return GetProperty(variable, kWindowStateKey, out) && HoldsBlock(*out) &&
         BlockSize(*out) >= kVariableStateBytes;
}

// Stores the bare id, neither retaining the new cell nor releasing the old one; callers settle the
// references themselves.
bool WriteCell(CellId variable, int32_t field, CellId cell) {
  BlockId block = kNoBlock;
  return StateBlockOf(variable, &block) && WriteBlockLong(block, field, cell);
}

// The items of the saved text at the indices: -1, or an index outside the saved text, gives
// an empty item. The characters are counted first so that each block is made once, at its
// size, and filled in one pass.
bool GatherItems(CellId saved, BlockId indices, CellId* out) {
  TextVector vector;
  if (!GetTextVectorOfCell(saved, &vector)) return RefuseBadArgument();
  LockedTextVector text(vector, LockedBlock::Access::Read, LockedTextVector::Check::Light);
  LockedBlock locked(indices, LockedBlock::Access::Read);
  if (!text.ok() || !locked.ok()) return false;
  const std::span<const int32_t> index = ElementsOf<const int32_t>(locked.bytes());
  const std::span<const int32_t> ends = text.ends();
  const std::span<const uint8_t> characters = text.characters();
  const auto items = static_cast<uint32_t>(text.count());
  const auto charCount = static_cast<int64_t>(characters.size());
  // Ends are cumulative: item i runs from the end of item i - 1 to its own. With ends 2, 5, 9 and
  // indices 2, -1, 0 the total is 4 + 0 + 2 = 6 and the new ends are 4, 4, 6.
  int64_t total = 0;
  for (const int32_t i : index) {
    // As an unsigned number -1 becomes larger than any count, so one comparison passes over
    // negative and too large indices alike.
    if (static_cast<uint32_t>(i) >= items) continue;
    const int32_t from = i == 0 ? 0 : ends[static_cast<size_t>(i) - 1];
    const int32_t to = ends[static_cast<size_t>(i)];
    // A saved text from a file is read only inside its characters.
    if (from < 0 || to < from || to > charCount) return RefuseBadArgument();
    total += to - from;
  }
  // An index may repeat, so the result can be longer than the saved text; past 32 bits the end
  // offsets could not hold it.
  if (total > std::numeric_limits<int32_t>::max()) {
    PostError(kOutOfMemory);
    return false;
  }
  TextVector made;
  made.count = static_cast<int32_t>(index.size());
  // Until a cell takes them, both new blocks belong to this function, and each failure below has
  // to free what was made.
  if (!NewBlockOfBytes(static_cast<int32_t>(total), &made.characters)) return false;
  if (!NewBlockOfLongs(made.count, &made.endOffsets)) {
    FreeBlock(made.characters);
    return false;
  }
  {
    LockedBlock madeCharacters(made.characters, LockedBlock::Access::Write);
    LockedBlock madeEnds(made.endOffsets, LockedBlock::Access::Write);
    if (!madeCharacters.ok() || !madeEnds.ok()) {
      FreeTextVector(made);
      return false;
    }
    uint8_t* to = madeCharacters.bytes().data();
    int32_t* end = ElementsOf<int32_t>(madeEnds.bytes()).data();
    int32_t at = 0;
    for (const int32_t i : index) {
      // These offsets were checked in the first pass, which refused the whole text if one was out
      // of range. A skipped index still stores an end, equal to the one before it, and so gives an
      // empty item.
      if (static_cast<uint32_t>(i) < items) {
        const int32_t from = i == 0 ? 0 : ends[static_cast<size_t>(i) - 1];
        const int32_t length = ends[static_cast<size_t>(i)] - from;
        std::memcpy(to + at, characters.data() + from, static_cast<size_t>(length));
        at += length;
      }
      *end++ = at;
    }
  }
  if (NewTextVectorCell(made, out)) return true;
  FreeTextVector(made);
  return false;
}

// A count of 3 gives ends 0, 0, 0 and no characters; a negative count is taken as 0.
bool EmptyItems(int32_t count, CellId* out) {
  const std::vector<int32_t> ends(static_cast<size_t>(std::max(count, 0)), 0);
  return NewTextVectorCellFromParts({}, ends, out);
}

// The case count of the relation the member's pending edits began from.
bool SavedCaseCount(CellId variable, int32_t* out) {
  CellId relationObject = kNoCell;
  BlockId block = kNoBlock;
  CaseEditRecord edit;
  if (!GetVariableRelation(variable, &relationObject) ||
      !ReadCaseEditRecord(relationObject, &block, &edit)) {
    return false;
  }
  CellId relation = kNoCell;
  // The saved relation is preferred while its cell is live, because the current one may already
  // have another number of cases; without it the current relation's count stands in.
  if (edit.savedRelation != kNoCell && IsLiveCell(edit.savedRelation)) {
    *out = RelationCaseCount(edit.savedRelation);
  } else if (RelationCellOf(relationObject, &relation)) {
    *out = RelationCaseCount(relation);
  } else {
    return false;
  }
  return true;
}

// The current text of a variable being changed: its saved text through the index vector.
bool RebuildChangedText(CellId variable, const VariableCells& cells, CellId* out) {
  // The result carries a reference of its own. With no relation or no index vector the cases have
  // not moved, so the earlier text itself is shared instead of copied.
  CellId relationObject = kNoCell;
  if (!GetVariableRelation(variable, &relationObject)) {
    *out = RetainCellId(cells.textBeforeChange);
    return true;
  }
  BlockId block = kNoBlock;
  CaseEditRecord edit;
  if (!ReadCaseEditRecord(relationObject, &block, &edit)) return false;
  if (edit.caseIndexVector == kNoBlock) {
    *out = RetainCellId(cells.textBeforeChange);
    return true;
  }
  TextVector saved;
  if (!GetTextVectorOfCell(cells.textBeforeChange, &saved)) return RefuseBadArgument();
  // A saved text of another length than the saved relation beeps; its items are still read
  // through the vector, an index past them giving an empty item.
  if (edit.savedRelation == kNoCell || saved.count != RelationCaseCount(edit.savedRelation)) {
    SoundBeep();
  }
  return GatherItems(cells.textBeforeChange, edit.caseIndexVector, out);
}

// The refusals, and the new holder (none when the variable is being changed already), which
// the caller releases unless the change begins.
bool PrepareVariableChange(CellId variable, CellId* holder) {
  *holder = kNoCell;
  // Nothing in the variable is altered here, which lets a caller prepare several variables and
  // give up without undoing anything.
  VariableCells cells;
  if (!ReadVariableCells(variable, &cells)) return RefuseBadArgument();
  if (cells.holder != kNoCell) return true;
  CellId relationObject = kNoCell;
  if (HasProperty(variable, kNumbersViewSourceKey)) {
    AlertGeneralMessage(kNumbersViewNotEditableItem);
    return false;
  }
  if (!GetVariableRelation(variable, &relationObject)) {
    AlertGeneralMessage(kNotEditableVariableItem);
    return false;
  }
  return NewObjectCell(holder);
}

// Cannot fail.
void BeginPreparedVariableChange(CellId variable, CellId holder) {
  // The cells are read afresh, since an earlier entry of the same list may have begun this
  // variable's change after it was prepared.
  VariableCells cells;
  if (!ReadVariableCells(variable, &cells)) return;
  // The change is already under way, so the holder and the earlier text stay as they are. Dropping
  // the cache and the current text makes the next load rebuild the text from them.
  if (cells.holder != kNoCell) {
    ReleaseCellIfAny(holder);  // a variable listed twice
    DropVariableCache(variable);
    ClearVariableText(variable);
    PropagateValueChange(variable);
    TouchObjectAndContainer(variable);
    return;
  }
  if (holder == kNoCell) return;
  MarkDocumentDirty();
  // The cached values go with the holder; the current text is kept as the text before.
  MovePropertiesWhere(variable, holder, [](CellId, PropertyKey key, int32_t*) {
    return key == kCachedDataKey || key == kCachedTextKey;
  });
  WriteCell(variable, kHolderLong, holder);
  // The text's reference moves from one field to the other, so nothing is retained, and the
  // current field must be emptied or two fields would share one reference.
  WriteCell(variable, kTextBeforeLong, cells.currentText);
  WriteCell(variable, kCurrentTextLong, kNoCell);
  // Announced once the three fields agree, so that a dependent reading the variable finds the
  // change fully begun.
  PropagateValueChange(variable);
  TouchObjectAndContainer(variable);
}

}  // namespace

bool ReadVariableCells(CellId variable, VariableCells* out) {
  BlockId block = kNoBlock;
  if (!StateBlockOf(variable, &block)) return false;
  return ReadBlockLong(block, kCurrentTextLong, &out->currentText) &&
         ReadBlockLong(block, kTextBeforeLong, &out->textBeforeChange) &&
         ReadBlockLong(block, kHolderLong, &out->holder);
}

// Vectors of doubles are formatted number by number; other values are left to the general
// coercion.
bool VariableTextFromValue(CellId value, CellId* out) {
  TypedVectorView view;
  if (!ViewTypedVector(value, &view) || view.elementType() != ElementType::Double) {
    return ToTextVector(value, out);
  }
  if (!CheckTypedVectorView(view)) return false;
  LockedBlock locked(view.block, LockedBlock::Access::Read);
  if (!locked.ok()) return false;
  const std::span<const double> numbers =
      ElementsOf<const double>(locked.bytes()).first(static_cast<size_t>(view.count));
  try {
    std::vector<uint8_t> characters;
    std::vector<int32_t> ends;
    ends.reserve(numbers.size());
    CountedString text;
    for (const double x : numbers) {
      ConstantNumberText(x, &text);
      const std::span<const uint8_t> bytes = CountedText(text);
      characters.insert(characters.end(), bytes.begin(), bytes.end());
      // Each end is the running length: texts of 3 and 2 characters give 3 and 5.
      ends.push_back(static_cast<int32_t>(characters.size()));
    }
    return NewTextVectorCellFromParts(characters, ends, out);
  } catch (const std::bad_alloc&) {
    // Growing the buffers can throw, and the exception is turned into the store's error here so
    // that callers see a plain false.
    PostError(kOutOfMemory);
    return false;
  }
}

bool BeginVariableChange(CellId variable) {
  CellId holder = kNoCell;
  if (!PrepareVariableChange(variable, &holder)) return false;
  BeginPreparedVariableChange(variable, holder);
  return true;
}

bool BeginVariableChanges(std::span<const CellId> variables) {
  // All variables are prepared before the first is changed, so a refusal leaves every one
  // untouched and the holders made so far are released with this vector.
  std::vector<OwnedValue> holders(variables.size());
  for (size_t i = 0; i < variables.size(); ++i) {
    if (!PrepareVariableChange(variables[i], holders[i].out())) return false;
  }
  for (size_t i = 0; i < variables.size(); ++i) {
    // Ownership passes to the variable, or to the call that releases a surplus holder.
    BeginPreparedVariableChange(variables[i], holders[i].Release());
  }
  return true;
}

// The text ends up with two references, one for the cached property and one for the current text
// field; the caller keeps its own.
bool SetVariableText(CellId variable, CellId text) {
  VariableCells cells;
  if (!ReadVariableCells(variable, &cells)) return RefuseBadArgument();
  int32_t cached = kNoCell;
  const bool hadCached = GetProperty(variable, kCachedTextKey, &cached);
  // Retaining comes before the old cells are released, so setting the text the variable already
  // has cannot free it midway. If the property cannot be set, this reference is given back and the
  // old text stays.
  RetainCell(text);
  if (!SetProperty(variable, kCachedTextKey, text)) {
    ReleaseCell(text);
    return false;
  }
  if (hadCached) ReleaseCellIfAny(cached);
  RetainCell(text);
  WriteCell(variable, kCurrentTextLong, text);
  ReleaseCellIfAny(cells.currentText);
  return true;
}

// Makes the missing texts without storing them, so a failure leaves the variable as it was. The
// caller owns what comes back; both are empty when a current text exists.
bool MakeVariableText(CellId variable, CellId* text, CellId* textBefore) {
  *text = kNoCell;
  *textBefore = kNoCell;
  VariableCells cells;
  if (!ReadVariableCells(variable, &cells)) return RefuseBadArgument();
  if (cells.currentText != kNoCell) return true;
  // While the window is open its lines are the values, typed ones included.
  if (VariableWindowShowsLines(variable)) return MakeTextOfShownLines(variable, text);
  CellId relationObject = kNoCell;
  int32_t data = kNoCell;
  // Outside a change the cached data decides. Without it a member gets one empty item per case, 12
  // for a relation of 12 cases, and other variables a text of no items.
  if (cells.holder == kNoCell) {
    if (GetProperty(variable, kCachedDataKey, &data)) return VariableTextFromValue(data, text);
    CellId relation = kNoCell;
    const bool member = GetVariableRelation(variable, &relationObject) &&
                        RelationCellOf(relationObject, &relation);
    return EmptyItems(member ? RelationCaseCount(relation) : 0, text);
  }
  // Beginning the change moved the cached data to the holder, so an earlier text that was never
  // made is made from there.
  if (cells.textBeforeChange == kNoCell) {
    // A member that had neither text nor data (a blank variable) had an empty item per case
    // of the relation its edits began from.
    if (GetProperty(cells.holder, kCachedDataKey, &data)) {
      if (!VariableTextFromValue(data, textBefore)) return false;
    } else if (int32_t savedCases = 0; SavedCaseCount(variable, &savedCases)) {
      if (!EmptyItems(savedCases, textBefore)) return false;
    }
    // Only the local copy is filled in, so that the rebuild below sees the text just made.
    cells.textBeforeChange = *textBefore;
  }
  // With nothing to rebuild from this beeps but still succeeds, and callers must expect an empty
  // text with a true result.
  if (cells.textBeforeChange == kNoCell) {
    SoundBeep();
    return true;
  }
  if (RebuildChangedText(variable, cells, text)) return true;
  // The caller gets nothing on failure, so the earlier text made above must be released here.
  ReleaseCellIfAny(*textBefore);
  *textBefore = kNoCell;
  return false;
}

// Takes over both references from MakeVariableText. The earlier text's goes straight into its
// field; the current text is retained by SetVariableText, so the one handed in is released
// afterwards.
void SetMadeVariableText(CellId variable, CellId text, CellId textBefore) {
  if (textBefore != kNoCell) WriteCell(variable, kTextBeforeLong, textBefore);
  if (text == kNoCell) return;
  SetVariableText(variable, text);
  ReleaseCell(text);
}

bool LoadVariableText(CellId variable) {
  CellId text = kNoCell;
  CellId textBefore = kNoCell;
  if (!MakeVariableText(variable, &text, &textBefore)) return false;
  SetMadeVariableText(variable, text, textBefore);
  return true;
}

bool ReserveVariableTextChange(CellId variable) {
  BlockId block = kNoBlock;
  if (!StateBlockOf(variable, &block)) return RefuseBadArgument();
  // The lock lasts only until the return and no byte is changed; the answer is whether the block
  // can be locked for writing.
  LockedBlock locked(block, LockedBlock::Access::Write);
  return locked.ok();
}

bool CommitVariableChange(CellId variable) {
  // The current text has to exist before the holder and the earlier text go, because it is built
  // from them. A numbers view skips this step.
  if (!HasProperty(variable, kNumbersViewSourceKey) && !LoadVariableText(variable)) return false;
  VariableCells cells;
  if (!ReadVariableCells(variable, &cells)) return false;
  // Without a current text the holder and the earlier text are kept, since they may be all that is
  // left of the values.
  if (cells.currentText == kNoCell) return true;
  ReleaseCellIfAny(cells.holder);
  ReleaseCellIfAny(cells.textBeforeChange);
  WriteCell(variable, kHolderLong, kNoCell);
  WriteCell(variable, kTextBeforeLong, kNoCell);
  TouchObjectAndContainer(variable);
  return true;
}

void DropVariableCache(CellId variable) {
  for (const PropertyKey key : {kCachedDataKey, kCachedTextKey}) {
    int32_t cell = kNoCell;
    if (!GetProperty(variable, key, &cell)) continue;
    // The property goes before its cell is released, so the variable never names a cell it no
    // longer owns.
    RemoveProperty(variable, key);
    ReleaseCellIfAny(cell);
  }
}

void ClearVariableText(CellId variable) {
  VariableCells cells;
  if (!ReadVariableCells(variable, &cells) || cells.currentText == kNoCell) return;
  // The field is emptied first, then the reference it held is given up.
  WriteCell(variable, kCurrentTextLong, kNoCell);
  ReleaseCellIfAny(cells.currentText);
}

// Gives -1 when there is no current text to count, which keeps that apart from a text of 0 items.
int32_t VariableTextCount(CellId variable) {
  VariableCells cells;
  TextVector vector;
  if (!ReadVariableCells(variable, &cells) || cells.currentText == kNoCell ||
      !GetTextVectorOfCell(cells.currentText, &vector)) {
    return -1;
  }
  return vector.count;
}

}  // namespace korvel
