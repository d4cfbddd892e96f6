/*
 * Copies a value cell by a per-kind rule that says what to do with each of its three words. The
 * words are read into a local record, the blocks they name are duplicated there, and a new cell is
 * allocated to receive the record. Retained cells are counted last, once nothing can fail any
 * more. A failure before that point undoes the duplicates in the local record, so the original and
 * its references stay as they were.
 */
#include "store/cell_copy.h"

#include <array>

#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/text_vectors.h"

namespace korvel {

namespace {

using enum CellKind;

// What the copy needs of each word.
enum class Share : uint8_t { Keep, CopyBlock, CopyIdBlock, CopyTextVector, Retain };

struct CopyRule {
  Share fcar = Share::Keep;
  Share fcdr = Share::Keep;
  Share third = Share::Keep;
};

// A kind added here needs a rule that matches what ReleaseContents gives back for it: a block left
// at Keep would be freed once by the original and again by the copy.
bool RuleFor(CellKind kind, CopyRule* rule) {
  switch (kind) {
    case KindInteger: case KindShortInteger: case KindByteInteger: case KindBoolean:
    case KindOneByte: case KindNumber: case KindUnsignedByte: case KindUnsignedShort:
    case KindUnsignedLong: case KindEightBytes: case KindFourBytes: case KindSignedByte:
      *rule = {};
      return true;
    case KindString:
    case KindCaseIndexBlock:
      *rule = {Share::CopyBlock, Share::Keep, Share::Keep};
      return true;
    case KindTypedVector:
      *rule = {Share::Keep, Share::CopyBlock, Share::Keep};
      return true;
    case KindTextVector:
      *rule = {Share::CopyTextVector, Share::Keep, Share::Keep};
      return true;
    case KindCaseMapping:
      *rule = {Share::CopyBlock, Share::Retain, Share::Retain};
      return true;
    case KindMappingChain:
    case KindRefVal:
      *rule = {Share::Retain, Share::Retain, Share::Keep};
      return true;
    case KindCellList:
    case KindRefValList:
    case KindRefObjList:
      *rule = {Share::Keep, Share::CopyIdBlock, Share::Keep};
      return true;
    default:
      return false;
  }
}

TextVector TextVectorOf(const Cell& words) { return {words.fcar, words.fcdr, words.third}; }

// Gives the word its own block (a text vector, both of its blocks); false when the copy
// fails, having made nothing.
bool CopyWord(Share share, Cell* words, int32_t* word) {
  switch (share) {
    // The duplicate's id replaces the original's in the local record, so later steps and the undo
    // see the new block. An absent block stays absent.
    case Share::CopyBlock: return *word == kNoBlock || DuplicateBlock(*word, word);
    case Share::CopyIdBlock: return *word == kNoBlock || DuplicateCellIdBlock(*word, word);
    case Share::CopyTextVector: {
      TextVector copy;
      if (!DuplicateTextVector(TextVectorOf(*words), &copy)) return false;
      words->fcar = copy.characters;
      words->fcdr = copy.endOffsets;
      return true;
    }
    default: return true;
  }
}

// Gives back what CopyWord made.
void UndoWord(Share share, const Cell& words, int32_t word) {
  if (word == kNoBlock) return;
  if (share == Share::CopyBlock) FreeBlock(word);
  if (share == Share::CopyIdBlock) ReleaseCellBlock(word);
  if (share == Share::CopyTextVector) FreeTextVector(TextVectorOf(words));
}

}  // namespace

bool CopyCell(CellId id, CellId* out) {
  if (!CheckCell(id)) return false;
  Cell words = ReadCellRecord(id);
  CopyRule rule;
  if (!RuleFor(static_cast<CellKind>(words.kind), &rule)) return false;
  const std::array<Share, 3> shares = {rule.fcar, rule.fcdr, rule.third};
  const std::array<int32_t*, 3> fields = {&words.fcar, &words.fcdr, &words.third};
  size_t copied = 0;
  bool ok = true;
  // The counter also advances past a failing step. If word 1 fails, copied is 2 and the undo
  // covers word 0 alone; if all words succeed but no cell is available, copied is 3 and all three
  // are undone.
  for (; copied < fields.size() && ok; ++copied) {
    ok = CopyWord(shares[copied], &words, fields[copied]);
  }
  // Allocation puts the new cell in the result slot. The scope sets the caller's slot aside first
  // and restores it on every way out.
  ResultSlotScope scope;
  CellId copy = kNoCell;
  if (!ok || !AllocateCell(&copy)) {
    // What the failing step made it gave back itself; the steps before it are undone.
    for (size_t i = 0; i + (ok ? 0 : 1) < copied; ++i) UndoWord(shares[i], words, *fields[i]);
    return false;
  }
  // The record still carries the original's count, which must not pass to a cell with one owner.
  words.refCount = 1;
  WriteCellRecord(copy, words);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (shares[i] == Share::Retain) RetainCellIfAny(*fields[i]);
  }
  return scope.Finish(out);
}

}  // namespace korvel
