/*
 * Carries out the case-edit codes on plain lists: one function moves case indices, the other moves
 * the matching case-state words. Both switch on the same code and must move entries at the same
 * positions, so that indices and words stay parallel. The index rule has to run first, because the
 * state rule rewrites start, end and the state words that the index rule reads. Each rule raises a
 * flag for the lists it replaced. The helpers at the top slice, splice and filter the lists
 * without checking ranges, so a range code needs 0 <= start <= end <= count beforehand.
 */
#include "desktop/case_operation_rules.h"

#include <algorithm>
#include <cstddef>

#include "store/case_state_blocks.h"

namespace korvel {

namespace {

template <typename T>
std::vector<T> CopyRange(const std::vector<T>& list, int32_t first, int32_t end) {
  return std::vector<T>(list.begin() + first, list.begin() + end);
}

// The entries are copied out before the erase, which would otherwise destroy them. An empty range
// returns an empty list and removes nothing.
template <typename T>
std::vector<T> ExtractRange(std::vector<T>& list, int32_t first, int32_t end) {
  std::vector<T> taken = CopyRange(list, first, end);
  list.erase(list.begin() + first, list.begin() + end);
  return taken;
}

// Overwrites the part both lengths share, then erases the surplus or inserts the rest. With {0, 1,
// 2, 3, 4}, range 1 to 3 and by = {7, 8, 9}, it writes 7 and 8 in place and inserts 9 at position
// 3, giving {0, 7, 8, 9, 3, 4}. The argument by must be another list, since inserting can move the
// storage of this one.
template <typename T>
void ReplaceRange(std::vector<T>& list, int32_t first, int32_t end, const std::vector<T>& by) {
  const auto count = static_cast<std::ptrdiff_t>(end - first);
  const auto common = std::min<std::ptrdiff_t>(count, static_cast<std::ptrdiff_t>(by.size()));
  std::copy(by.begin(), by.begin() + common, list.begin() + first);
  if (count > common) {
    list.erase(list.begin() + first + common, list.begin() + end);
  } else {
    // With equal lengths this inserts an empty range and changes nothing.
    list.insert(list.begin() + end, by.begin() + common, by.end());
  }
}

// A missing list acts as one with no entries, so pasting it just removes the range. The result is
// a reference: it follows later changes to the optional, and callers that replace the optional
// first need a copy.
template <typename T>
const std::vector<T>& OrEmpty(const std::optional<std::vector<T>>& list) {
  static const std::vector<T> empty;
  return list ? *list : empty;
}

// A position past the end of the words counts as not selected, so a longer list can be filtered
// without reading out of bounds.
bool Selected(const std::vector<uint16_t>& states, size_t i) {
  return i < states.size() && (states[i] & kCaseSelectedBit) != 0;
}

template <typename T>
std::vector<T> AtSelected(const std::vector<T>& list, const std::vector<uint16_t>& states) {
  std::vector<T> picked;
  for (size_t i = 0; i < list.size(); ++i) {
    if (Selected(states, i)) picked.push_back(list[i]);
  }
  return picked;
}

// Removes the entries at selected positions; the first removed position, the count when none.
template <typename T>
int32_t RemoveAtSelected(std::vector<T>& list, const std::vector<uint16_t>& states) {
  // Starting at the count makes the result a valid insertion point even when nothing is selected.
  // Entries before the first removed one do not move, so the result also holds in the shortened
  // list: with 1 and 3 selected out of five, entries 0, 2 and 4 stay and 1 is returned.
  int32_t first = static_cast<int32_t>(list.size());
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (Selected(states, i)) {
      first = std::min(first, static_cast<int32_t>(i));
    } else {
      // kept is at most i, so this overwrites only entries that have already been looked at.
      list[kept++] = list[i];
    }
  }
  list.resize(kept);
  return first;
}

std::vector<int32_t> SelectedCaseNumbers(const std::vector<uint16_t>& states, int32_t base) {
  std::vector<int32_t> numbers;
  for (size_t i = 0; i < states.size(); ++i) {
    if (Selected(states, i)) numbers.push_back(base + static_cast<int32_t>(i));
  }
  return numbers;
}

std::vector<int32_t> RangeVector(int32_t first, int32_t end) {
  std::vector<int32_t> numbers;
  for (int32_t i = first; i < end; ++i) numbers.push_back(i);
  return numbers;
}

void ClearSelectedBits(std::vector<uint16_t>& words) {
  for (uint16_t& word : words) word = static_cast<uint16_t>(word & ~kCaseSelectedBit);
}

int32_t Count(const std::vector<uint16_t>& words) { return static_cast<int32_t>(words.size()); }

}  // namespace

// These are the codes whose rules raise neither the indexVector nor the states flag. A code added
// here must leave both lists alone.
bool CaseOperationKeepsCaseData(int32_t code) {
  return code == 4 || code == -6 || code == -7 || code == -19 || code == -12;
}

bool CaseOperationUsesSelection(int32_t code) { return code <= -18 && code >= -21; }

// Codes -6 and -12 are neither here nor among the selection codes: they work on the clipboard and
// undo lists alone and need no cases.
bool CaseOperationUsesRange(int32_t code) {
  switch (code) {
    case 3: case -5: case -4: case 4: case -7: case 5: case -9: case -8: case -10: case 6:
    case -11: case -2: case -15: case -14:
      return true;
    default:
      return false;
  }
}

// The indexVector flag is raised by code even when there is no vector, so a raised flag does not
// prove that a vector exists.
void ApplyCaseOperationToIndices(int32_t code, CaseEditLists& l, CaseEditChanges& c) {
  const int32_t s = l.start;
  const int32_t e = l.end;
  CaseIndexList& v = l.indexVector;
  // Without a vector the cases are still the relation's own: the entries are their numbers.
  const auto caseNumbers = [&l](int32_t first, int32_t end) {
    return RangeVector(l.base + first, l.base + end);
  };
  switch (code) {
    case 3: case -5:
      // The old clipboard is kept as the undo list, which is where code -4 finds it again.
      l.undoIndices = std::move(l.clipboardIndices);
      l.clipboardIndices = v ? ExtractRange(*v, s, e) : caseNumbers(s, e);
      c.undoIndices = c.clipboardIndices = c.indexVector = true;
      break;
    case -4:
      // The clipboard goes back into the cases before the next line replaces it with the undo
      // list. After a cut that left clipboard {2, 3} and undo {1, 2}, this returns 2 and 3 to the
      // cases and leaves clipboard {1, 2} and no undo list.
      if (v) ReplaceRange(*v, s, e, OrEmpty(l.clipboardIndices));
      l.clipboardIndices = std::move(l.undoIndices);
      // A moved-from optional still holds a value, so the reset is what turns the undo list into
      // no list.
      l.undoIndices.reset();
      c.undoIndices = c.clipboardIndices = c.indexVector = true;
      break;
    case 4: case -7:
      l.undoIndices = std::move(l.clipboardIndices);
      l.clipboardIndices = v ? CopyRange(*v, s, e) : caseNumbers(s, e);
      c.undoIndices = c.clipboardIndices = true;
      break;
    case -6:
      l.clipboardIndices = std::move(l.undoIndices);
      l.undoIndices.reset();
      c.undoIndices = c.clipboardIndices = true;
      break;
    case 5: case -9:
      // The range is saved before it is overwritten. The clipboard stays, so the same cases can be
      // pasted again.
      l.undoIndices = v ? CopyRange(*v, s, e) : caseNumbers(s, e);
      if (v) ReplaceRange(*v, s, e, OrEmpty(l.clipboardIndices));
      c.undoIndices = c.indexVector = true;
      break;
    case -8: case -10:
      if (v) ReplaceRange(*v, s, e, OrEmpty(l.undoIndices));
      c.indexVector = true;
      break;
    case 6: case -11:
      l.undoIndices = v ? ExtractRange(*v, s, e) : caseNumbers(s, e);
      c.undoIndices = c.indexVector = true;
      break;
    case -2: case -15:
      l.undoIndices = v ? CopyRange(*v, s, e) : caseNumbers(s, e);
      // However many cases the range held, one entry of -1 replaces them: a case with no
      // counterpart among the saved ones.
      if (v) ReplaceRange(*v, s, e, std::vector<int32_t>{-1});
      c.undoIndices = c.indexVector = true;
      break;
    case -14: {
      // A real copy, because the next line overwrites the undo list and a reference would then
      // show the new contents. The range and the undo list trade places, so with range {3} and
      // undo {1, 2} the cases get 1 and 2, and the undo list gets 3.
      const std::vector<int32_t> old = OrEmpty(l.undoIndices);
      l.undoIndices = v ? CopyRange(*v, s, e) : caseNumbers(s, e);
      if (v) ReplaceRange(*v, s, e, old);
      c.undoIndices = c.indexVector = true;
      break;
    }
    case -12:
      // A negative count is raised to 0 first; converted to size_t it would ask for an enormous
      // list.
      l.clipboardIndices = std::vector<int32_t>(static_cast<size_t>(std::max(l.newCases, 0)), -1);
      c.clipboardIndices = true;
      break;
    case -18:
      l.undoIndices.reset();
      // The selected entries are collected before the next line removes them.
      l.clipboardIndices = v ? AtSelected(*v, l.states) : SelectedCaseNumbers(l.states, l.base);
      if (v) RemoveAtSelected(*v, l.states);
      c.undoIndices = c.clipboardIndices = c.indexVector = true;
      break;
    case -19:
      l.undoIndices.reset();
      l.clipboardIndices = v ? AtSelected(*v, l.states) : SelectedCaseNumbers(l.states, l.base);
      c.undoIndices = c.clipboardIndices = true;
      break;
    case -20:
      l.undoIndices.reset();
      if (v) {
        const int32_t first = RemoveAtSelected(*v, l.states);
        const std::vector<int32_t>& pasted = OrEmpty(l.clipboardIndices);
        // The paste goes where the first selected case stood. With {0, 1, 2, 3}, cases 1 and 2
        // selected and clipboard {7}, the result is {0, 7, 3}; with nothing selected, the paste
        // goes at the end.
        v->insert(v->begin() + first, pasted.begin(), pasted.end());
      }
      c.undoIndices = c.indexVector = true;
      break;
    case -21:
      if (v) RemoveAtSelected(*v, l.states);
      c.indexVector = true;
      break;
    default:
      break;
  }
}

// Mirrors the index rule code by code and also sets the range left after the edit: empty at the
// cut or behind a paste, or covering the cases that were put back.
void ApplyCaseOperationToStates(int32_t code, CaseEditLists& l, CaseEditChanges& c) {
  std::vector<uint16_t>& w = l.states;
  const int32_t s = l.start;
  const int32_t e = l.end;
  switch (code) {
    case 3: case -5:
      l.undoWords = std::move(l.clipboardWords);
      l.clipboardWords = ExtractRange(w, s, e);
      l.end = s;
      c.undoWords = c.clipboardWords = c.states = true;
      break;
    case -4:
      ReplaceRange(w, s, e, OrEmpty(l.clipboardWords));
      // Must be worked out before the clipboard is replaced on the next line.
      l.end = s + Count(OrEmpty(l.clipboardWords));
      l.clipboardWords = std::move(l.undoWords);
      l.undoWords.reset();
      c.undoWords = c.clipboardWords = c.states = true;
      break;
    case 4: case -7:
      l.undoWords = std::move(l.clipboardWords);
      l.clipboardWords = CopyRange(w, s, e);
      c.undoWords = c.clipboardWords = true;
      break;
    case -6:
      l.clipboardWords = std::move(l.undoWords);
      l.undoWords.reset();
      c.undoWords = c.clipboardWords = true;
      break;
    case 5: case -9: {
      l.undoWords = CopyRange(w, s, e);
      // Pasted cases arrive unselected. The bit is cleared in the clipboard itself, which is why
      // this code also reports the clipboard words as changed when there are any.
      if (l.clipboardWords) ClearSelectedBits(*l.clipboardWords);
      ReplaceRange(w, s, e, OrEmpty(l.clipboardWords));
      // The range becomes empty just behind the pasted cases: pasting 3 at position 2 gives start
      // and end 5.
      l.start = s + Count(OrEmpty(l.clipboardWords));
      l.end = l.start;
      c.undoWords = c.states = true;
      c.clipboardWords = l.clipboardWords.has_value();
      break;
    }
    case -8: case -10:
      ReplaceRange(w, s, e, OrEmpty(l.undoWords));
      l.end = s + Count(OrEmpty(l.undoWords));
      c.states = true;
      break;
    case 6: case -11:
      l.undoWords = ExtractRange(w, s, e);
      l.end = s;
      c.undoWords = c.states = true;
      break;
    case -2: case -15:
      l.undoWords = CopyRange(w, s, e);
      ReplaceRange(w, s, e, std::vector<uint16_t>{l.defaultWord});
      l.end = s + 1;
      c.undoWords = c.states = true;
      break;
    case -14: {
      const std::vector<uint16_t> old = OrEmpty(l.undoWords);
      l.undoWords = CopyRange(w, s, e);
      ReplaceRange(w, s, e, old);
      l.end = s + Count(old);
      c.undoWords = c.states = true;
      break;
    }
    case -12:
      l.clipboardWords =
          std::vector<uint16_t>(static_cast<size_t>(std::max(l.newCases, 0)), l.defaultWord);
      c.clipboardWords = true;
      break;
    // The selection codes free the undo words with the undo indices, which their index rule
    // drops, so that an undo list of indices never stands beside one of words of another length.
    case -18: {
      l.undoWords.reset();
      // The words serve both as the list and as the states that decide what is picked.
      l.clipboardWords = AtSelected(w, w);
      // The removal shifts words within w, so it tests the selected bits on a copy that stays
      // still.
      const std::vector<uint16_t> before = w;
      l.start = RemoveAtSelected(w, before);
      l.end = l.start;
      c.undoWords = c.clipboardWords = c.states = true;
      break;
    }
    case -19:
      l.undoWords.reset();
      l.clipboardWords = AtSelected(w, w);
      c.undoWords = c.clipboardWords = true;
      break;
    case -20: {
      l.undoWords.reset();
      const std::vector<uint16_t> before = w;
      l.start = RemoveAtSelected(w, before);
      // Clears the bits before the paste, so that the cases selected afterwards do not include the
      // pasted ones.
      if (l.clipboardWords) ClearSelectedBits(*l.clipboardWords);
      const std::vector<uint16_t>& pasted = OrEmpty(l.clipboardWords);
      w.insert(w.begin() + l.start, pasted.begin(), pasted.end());
      // The insertion above needs the old start; only then does it move behind the pasted cases.
      l.start += Count(pasted);
      l.end = l.start;
      c.undoWords = c.states = true;
      c.clipboardWords = l.clipboardWords.has_value();
      break;
    }
    case -21: {
      const std::vector<uint16_t> before = w;
      // The removed words are kept nowhere, and the undo list stays as it was.
      l.start = RemoveAtSelected(w, before);
      l.end = l.start;
      c.states = true;
      break;
    }
    default:
      break;
  }
}

}  // namespace korvel
