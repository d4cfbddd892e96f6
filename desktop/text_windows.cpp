/*
 * Creates the objects shown as text windows and looks after their stored state. A type code picks
 * the window kind, the starting update state and the scroll bar. The text has two homes: a live
 * text record when the current window has one, otherwise the committed string cell, and the
 * selection and insertion functions choose their path accordingly. They work on the current
 * window, so a caller with only an object id enters its window first. The state is read as a copy,
 * and changes count only once it is written back.
 */
#include "desktop/text_windows.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "desktop/companion_icons.h"
#include "desktop/folder_windows.h"
#include "desktop/text_window_display.h"
#include "desktop/text_window_editing.h"
#include "desktop/trash.h"
#include "platform/event_queue.h"
#include "platform/text_editing.h"
#include "platform/text_records.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/dependency_links.h"
#include "store/document.h"
#include "store/object_names.h"
#include "store/object_pairs.h"
#include "store/object_references.h"
#include "store/property_table.h"
#include "store/record_walker.h"

namespace korvel {

namespace {

constexpr int32_t kDerivedVariableCode = 10;
constexpr int32_t kResultVariableCode = 21;
constexpr int32_t kNoteCode = 29;
constexpr int32_t kScratchPadCode = 1;
constexpr int32_t kThinFrameStyle = 3;

}  // namespace

// A code not listed gives a scratch pad, as 1 does.
uint16_t TextWindowKindOf(int32_t typeCode) {
  switch (typeCode) {
    case kDerivedVariableCode: return kDerivedFormulaKind;
    case kResultVariableCode: return kResultFormulaKind;
    case kNoteCode: return kNoteWindowKind;
    default: return kScratchPadKind;
  }
}

bool CreateTextWindow(CellId object, int32_t typeCode) {
  TextWindowState state;
  state.head.kind = TextWindowKindOf(typeCode);
  // Both formula kinds start at 2, awaiting an update; notes and scratch pads have nothing to
  // compute and start at 0.
  state.head.updateState =
      (typeCode == kDerivedVariableCode || typeCode == kResultVariableCode) ? 2 : 0;
  state.scrollBar = typeCode == kNoteCode ? 0 : 1;
  if (!CreateObjectWindow(object, state.head.kind,
                          std::span(reinterpret_cast<const uint8_t*>(&state), sizeof(state)))) {
    return false;
  }
  if (typeCode == kNoteCode) SetProperty(object, kFrameStyleKey, kThinFrameStyle);
  return true;
}

// Steps through the state in the order of its fields, and the numbers are byte offsets: the byte
// at 24 is followed by padding up to 28. Cells and blocks are visited, plain data is skipped. A
// field added to or moved in TextWindowState must be changed here as well, or the walker would
// take the wrong bytes for references.
void TextWindowStateVisitor() {
  WalkSkipWord();   // kind
  WalkSkipEight();  // rect
  WalkSkipWord();   // status
  WalkSkipByte();   // update state
  WalkSkipByte();   // automatic update
  WalkSkipWord();
  WalkCellField();  // 16 the text
  WalkCellField();  // 20
  WalkSkipByte();   // 24 scroll bar
  WalkAlign4();
  WalkSkipLong();   // 28 selection start
  WalkSkipLong();   // 32 selection end
  WalkBlockField();  // 36
  WalkSkipLong();   // 40
  WalkSkipLong();   // 44
}

bool NewTextWindowObject(int32_t typeCode, CellId* out) {
  CellId object = kNoCell;
  if (!NewObjectCell(&object)) return false;
  if (!CreateTextWindow(object, typeCode)) {
    // The object leaves the discard queue before it is released, so the queue doesn't go on naming
    // a dead cell.
    RemoveFromDiscardQueue(object);
    ReleaseCell(object);
    return false;
  }
  *out = object;
  return true;
}

bool MakeDerivedVariable(CellId tree, const CountedString& name, CellId* out) {
  CellId object = kNoCell;
  if (!NewTextWindowObject(kDerivedVariableCode, &object)) return false;
  // The name is given only once the formula is attached. The result is true either way, so it
  // tells that the object exists, not that it has its formula.
  if (SetComputedObject(object, tree)) NameNewObject(object, name);
  *out = object;
  return true;
}

bool MakeDerivedValueWithView(CellId tree, const CountedString& name, CellId* out) {
  CellId object = kNoCell;
  if (!NewTextWindowObject(kResultVariableCode, &object)) return false;
  if (!SetComputedObject(object, tree)) return false;
  // An empty name leaves the object unnamed; the companion icon is made in both cases.
  if (CountedLength(name) != 0) NameNewObject(object, name);
  CellId icon = kNoCell;
  if (!MakeCompanionVariable(object, &icon)) return false;
  *out = object;
  return true;
}

bool MakeCommentsScratchPad(CellId object, CellId* out) {
  CellId pad = kNoCell;
  if (!NewTextWindowObject(kScratchPadCode, &pad)) return false;
  int32_t container = kNoCell;
  // The pad joins the container of the object it comments on. Without a container it stays outside
  // any, but the two are paired all the same.
  if (GetProperty(object, kContainerKey, &container) && IsObjectCell(container)) {
    LinkIntoContainer(container, pad);
  }
  LinkPair25(object, pad);
  *out = pad;
  return true;
}

}  // namespace korvel

namespace korvel {

bool ReadCurrentTextState(TextWindowState* out) {
  const std::span<uint8_t> block = GetCurrentWindowState();
  // A block smaller than the state belongs to no text window, so nothing is copied and the
  // caller's record stays as it was.
  if (block.size() < sizeof(TextWindowState)) return false;
  std::memcpy(out, block.data(), sizeof(TextWindowState));
  return true;
}

void WriteCurrentTextState(const TextWindowState& state) {
  const std::span<uint8_t> block = GetCurrentWindowState();
  if (block.size() >= sizeof(TextWindowState)) {
    std::memcpy(block.data(), &state, sizeof(TextWindowState));
  }
}

bool CurrentTextTooLongToShow(const TextWindowState& state) {
  if (!IsLiveCell(state.textCell) || GetCellKind(state.textCell) != CellKind::KindString) {
    return false;
  }
  // A text of exactly the limit is already too long, in step with the insertion below, which
  // refuses to reach it.
  return BlockSize(GetCellFcar(state.textCell)) >= kTextWindowLimit;
}

namespace {

constexpr uint8_t kCarriageReturn = 13;

bool ReadTextState(TextWindowState* out) { return ReadCurrentTextState(out); }
void WriteTextState(const TextWindowState& state) { WriteCurrentTextState(state); }

// The committed text's bytes, empty without a text cell.
std::vector<uint8_t> CommittedText(const TextWindowState& state) {
  if (!IsLiveCell(state.textCell) || GetCellKind(state.textCell) != CellKind::KindString) {
    return {};
  }
  LockedBlock locked(GetCellFcar(state.textCell), LockedBlock::Access::Read);
  if (!locked.ok()) return {};
  return {locked.bytes().begin(), locked.bytes().end()};
}

struct SelectionRequest {
  int32_t start = 0;
  int32_t end = 0;
};
// RunInObjectWindow takes a function without arguments, so the wanted selection waits here. It
// must be set just before each run.
SelectionRequest selectionRequest;

void StoreRequestedSelection() {
  if (HasFrontTextRecord()) {
    SetFrontTextSelection(selectionRequest.start, selectionRequest.end);
    return;
  }
  TextWindowState state;
  if (!ReadTextState(&state)) return;
  // The offsets are stored unchecked; the functions below clamp them to the text when they use
  // them.
  state.selectionStart = selectionRequest.start;
  state.selectionEnd = selectionRequest.end;
  WriteTextState(state);
}

}  // namespace

void FormulaTextOfWindow() {
  const CellId window = GetCurrentWindow();
  RecordDisplayDependency(window);
  TextWindowState state;
  if (!ReadTextState(&state)) return;
  // Typed text that has no cell yet is committed first. The state must then be read again, because
  // the copy in hand still lacks the new cell.
  if (state.textCell == kNoCell && HasFrontTextRecord()) {
    CommitTextWindow();
    if (!ReadTextState(&state)) return;
  }
  if (!IsLiveCell(state.textCell)) return;
  // The result slot gets a reference of its own, as the window goes on holding the cell.
  SetResultSlot(RetainCellId(state.textCell));
}

void SetObjectWindowSelection(CellId object, int32_t start, int32_t end) {
  selectionRequest = {start, end};
  RunInObjectWindow(object, StoreRequestedSelection);
}

void OpenFormulaSpan(CellId object, int32_t start, int32_t end) {
  SetObjectWindowSelection(object, start, end);
  QueueObjectUpdate(object);
}

bool SelectCaretLineOfWindowText(int32_t* start, int32_t* end) {
  if (HasFrontTextRecord()) {
    SelectFrontTextCaretLine();
    *start = FrontTextSelStart();
    *end = FrontTextSelEnd();
    return true;
  }
  TextWindowState state;
  if (!ReadTextState(&state)) return false;
  const std::vector<uint8_t> text = CommittedText(state);
  const auto size = static_cast<int32_t>(text.size());
  // Stored offsets may be reversed or lie past the text, so they are ordered and clamped first. A
  // bare caret then grows to its line: in "ab", return, "cd" a caret at 4 gives 3 to 5. A
  // selection that isn't empty is reported without being stored again.
  int32_t first = std::clamp(std::min(state.selectionStart, state.selectionEnd), 0, size);
  int32_t last = std::clamp(std::max(state.selectionStart, state.selectionEnd), 0, size);
  if (first == last) {
    while (first > 0 && text[static_cast<size_t>(first - 1)] != kCarriageReturn) --first;
    while (last < size && text[static_cast<size_t>(last)] != kCarriageReturn) ++last;
    state.selectionStart = first;
    state.selectionEnd = last;
    WriteTextState(state);
  }
  *start = first;
  *end = last;
  return true;
}

bool InsertAtSelectionLineEnd(std::span<const uint8_t> bytes) {
  if (HasFrontTextRecord()) {
    BlockId block = kNoBlock;
    if (!NewBlockFromBytes(bytes, static_cast<int32_t>(bytes.size()), &block)) return false;
    MoveFrontTextCaretToLineEnd();
    // The insertion reports nothing back, so a refusal shows only as an unchanged length.
    // Inserting no bytes counts as success.
    const int32_t length = FrontTextLength();
    InsertBlockInTextWindow(block);
    FreeBlock(block);
    return FrontTextLength() != length || bytes.empty();
  }
  TextWindowState state;
  if (!ReadTextState(&state)) return false;
  std::vector<uint8_t> text = CommittedText(state);
  const auto size = static_cast<int32_t>(text.size());
  // A selection ending just after a return still belongs to the line before it. In "ab", return,
  // "cd" the selection 0 to 3 steps back to 2, so the bytes follow "ab" and not "cd".
  int32_t at = std::clamp(std::max(state.selectionStart, state.selectionEnd), 0, size);
  // The caret goes to the end of the line the selection ends in.
  if (at > 0 && text[static_cast<size_t>(at - 1)] == kCarriageReturn) --at;
  while (at < size && text[static_cast<size_t>(at)] != kCarriageReturn) ++at;
  if (static_cast<int64_t>(text.size()) + static_cast<int64_t>(bytes.size()) >= kTextWindowLimit) {
    return false;
  }
  text.insert(text.begin() + at, bytes.begin(), bytes.end());
  BlockId block = kNoBlock;
  CellId cell = kNoCell;
  // The new block and cell are made before the old ones are let go, so a failed allocation leaves
  // the window's text as it was.
  if (!NewBlockFromBytes(text, static_cast<int32_t>(text.size()), &block)) return false;
  if (!NewStringCell(block, &cell)) {
    FreeBlock(block);
    return false;
  }
  ReleaseCellIfAny(state.textCell);
  state.textCell = cell;
  FreeBlockIfAny(state.reservedBlock);
  state.reservedBlock = kNoBlock;
  state.selectionStart = state.selectionEnd = at + static_cast<int32_t>(bytes.size());
  // Until this write the window's own state still names the released cell, so it has to follow the
  // releases directly.
  WriteTextState(state);
  MarkDocumentDirty();
  TouchObjectAndContainer(GetCurrentWindow());
  return true;
}

}  // namespace korvel
