/*
 * Edits and queries the per-case state words of a block: selected and hidden bits, symbol and
 * colour. Each edit locks its blocks through StateWords and MaskBytes, which check the case count
 * against the block size, and writes only when all of them are ok. Failures return false. The two
 * copying routines also depend on a shared pair of masks, which must be set before they are called
 * and stays in force until it is set again or reset.
 */
#include "store/case_state_blocks.h"

#include <array>

#include "numeric/case_state_kernels.h"
#include "store/block_views.h"

namespace korvel {

namespace {

// Shared by the copying routines, so a caller that sets special masks affects later copies too.
CaseStateMasks masks;

// The state words of a block locked for writing, at least count of them.
class StateWords {
 public:
  // The count is 64 bits wide so that a caller can pass index + 1 for the largest index without
  // overflow. A negative count, or one beyond the block, is refused and ok() stays false; words()
  // may be used only after ok() is true.
  StateWords(BlockId states, int64_t count) : locked_(states, LockedBlock::Access::Write) {
    if (!locked_.ok()) return;
    words_ = ElementsOf<uint16_t>(locked_.bytes());
    if (count < 0 || static_cast<uint64_t>(count) > words_.size()) {
      RefuseBadArgument();
      return;
    }
    // Cut to the count, so loops over words() leave surplus words of the block untouched.
    words_ = words_.first(static_cast<size_t>(count));
    ok_ = true;
  }
  bool ok() const { return ok_; }
  std::span<uint16_t> words() const { return words_; }
  int32_t count() const { return static_cast<int32_t>(words_.size()); }

 private:
  LockedBlock locked_;
  std::span<uint16_t> words_;
  bool ok_ = false;
};

// The mask of a block locked for reading, one byte per case. It has to hold at least count bytes;
// a longer mask is cut to the count.
class MaskBytes {
 public:
  MaskBytes(BlockId mask, int32_t count) : locked_(mask, LockedBlock::Access::Read) {
    if (!locked_.ok()) return;
    if (count < 0 || static_cast<size_t>(count) > locked_.bytes().size()) {
      RefuseBadArgument();
      return;
    }
    bytes_ = locked_.bytes().first(static_cast<size_t>(count));
    ok_ = true;
  }
  bool ok() const { return ok_; }
  // A zero byte means included and any other value excluded. The index is not checked here and
  // must be below the count.
  bool Included(size_t i) const { return bytes_[i] == 0; }

 private:
  LockedBlock locked_;
  std::span<const uint8_t> bytes_;
  bool ok_ = false;
};

template <typename Edit>
bool EditAllWords(BlockId states, int32_t n, Edit edit) {
  StateWords words(states, n);
  if (!words.ok()) return false;
  for (uint16_t& word : words.words()) word = static_cast<uint16_t>(edit(word));
  return true;
}

template <typename Edit>
bool EditWordsByMask(BlockId mask, BlockId states, int32_t n, Edit edit) {
  MaskBytes included(mask, n);
  StateWords words(states, n);
  // Both blocks are checked before the first write, so a bad mask leaves the states as they were.
  if (!included.ok() || !words.ok()) return false;
  std::span<uint16_t> all = words.words();
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint16_t>(edit(all[i], included.Included(i)));
  return true;
}

// Flags the keys of the selected included cases, then selects every case with a flagged key.
template <size_t Keys, typename Key>
bool SelectCasesSharingKey(BlockId mask, BlockId states, int32_t n, Key key) {
  MaskBytes included(mask, n);
  StateWords words(states, n);
  if (!included.ok() || !words.ok()) return false;
  // The key indexes this array unchecked, so it must be below Keys for any state word.
  std::array<bool, Keys> flagged{};
  std::span<uint16_t> all = words.words();
  for (size_t i = 0; i < all.size(); ++i) {
    if (included.Included(i) && (all[i] & kCaseSelectedBit) != 0) flagged[key(all[i])] = true;
  }
  // A second pass is needed because a matching case may come before the selected one: with symbols
  // 2, 5, 2 and only the last case selected, the first is selected here. The mask is not asked
  // again, so excluded cases can be selected too.
  for (uint16_t& word : all) {
    if (flagged[key(word)]) word = static_cast<uint16_t>(word | kCaseSelectedBit);
  }
  return true;
}

}  // namespace

void ResetCaseStateMasks() { masks = CaseStateMasks{}; }
uint16_t CaseStateCopyMask() { return masks.copyMask; }
uint16_t CaseStateKeepMask() { return masks.keepMask; }

void SetCaseStateMasks(uint16_t copyMask, uint16_t keepMask) {
  masks.copyMask = copyMask;
  masks.keepMask = keepMask;
}

bool DeselectAllInStateBlock(BlockId states, int32_t n) {
  StateWords words(states, n);
  if (!words.ok()) return false;
  ClearSelectedBitInWords(words.words().data(), words.count());
  return true;
}

bool SelectAllInStateBlock(BlockId states, int32_t n) {
  StateWords words(states, n);
  if (!words.ok()) return false;
  SetSelectedBitInWords(words.words().data(), words.count());
  return true;
}

bool ToggleAllInStateBlock(BlockId states, int32_t n) {
  StateWords words(states, n);
  if (!words.ok()) return false;
  ToggleSelectedBitInWords(words.words().data(), words.count());
  return true;
}

bool ToggleCaseSelection(BlockId states, int32_t index) {
  if (index < 0) return RefuseBadArgument();
  // Asking for index + 1 words makes the constructor's size check cover the index: index 4 needs
  // five words.
  StateWords words(states, static_cast<int64_t>(index) + 1);
  if (!words.ok()) return false;
  uint16_t& word = words.words()[static_cast<size_t>(index)];
  word = static_cast<uint16_t>(word ^ kCaseSelectedBit);
  return true;
}

// The end is exclusive: 2 and 5 toggle cases 2, 3 and 4. Equal ends toggle nothing, and the block
// must reach as far as the end.
bool ToggleSelectionInStateBlock(BlockId states, int32_t first, int32_t end) {
  if (first < 0 || end < first) return RefuseBadArgument();
  StateWords words(states, end);
  if (!words.ok()) return false;
  ToggleSelectedBitInWords(words.words().data() + first, end - first);
  return true;
}

// Only sets bits, so cases selected outside the range stay selected; a caller that wants exactly
// this range deselects first.
bool SelectRangeInStateBlock(BlockId states, int32_t first, int32_t end) {
  if (first < 0 || end < first) return RefuseBadArgument();
  StateWords words(states, end);
  if (!words.ok()) return false;
  SetSelectedBitInWords(words.words().data() + first, end - first);
  return true;
}

bool AnySelectedInStateBlock(BlockId states, int32_t n) {
  LockedBlock locked(states, LockedBlock::Access::Read);
  if (!locked.ok()) return false;
  std::span<const uint16_t> words = ElementsOf<const uint16_t>(locked.bytes());
  // False also comes back when the block cannot be locked or is too short, so on its own it does
  // not prove that nothing is selected.
  if (n < 0 || static_cast<size_t>(n) > words.size()) return RefuseBadArgument();
  for (uint16_t word : words.first(static_cast<size_t>(n))) {
    if ((word & kCaseSelectedBit) != 0) return true;
  }
  return false;
}

bool CopyCaseStateBits(int32_t n, BlockId source, BlockId target) {
  LockedBlock from(source, LockedBlock::Access::Read);
  StateWords to(target, n);
  if (!from.ok() || !to.ok()) return false;
  std::span<const uint16_t> sourceWords = ElementsOf<const uint16_t>(from.bytes());
  // A negative n has been refused by StateWords by now, so the cast is sound. The source may be
  // longer than n.
  if (static_cast<size_t>(n) > sourceWords.size()) return RefuseBadArgument();
  MergeWordBits(n, CaseStateCopyMask(), CaseStateKeepMask(), sourceWords.data(),
                to.words().data());
  return true;
}

bool CopyCaseStateBitsReportChanges(int32_t n, BlockId source, BlockId target, int32_t* flags) {
  *flags = 0;
  LockedBlock from(source, LockedBlock::Access::Read);
  StateWords to(target, n);
  if (!from.ok() || !to.ok()) return false;
  std::span<const uint16_t> sourceWords = ElementsOf<const uint16_t>(from.bytes());
  if (static_cast<size_t>(n) > sourceWords.size()) return RefuseBadArgument();
  // One word sums up all cases, so the flags tell which kinds of bits changed but not in which
  // case.
  const uint16_t changed = MergeWordBitsReportChanges(
      n, CaseStateCopyMask(), CaseStateKeepMask(), sourceWords.data(), to.words().data());
  if ((changed & kCaseSelectedBit) != 0) *flags |= kSelectionChanged;
  if ((changed & kCaseSymbolBits) != 0) *flags |= kSymbolsChanged;
  if ((changed & kCaseColourBits) != 0) *flags |= kColoursChanged;
  return true;
}

bool SetSymbolForIncluded(BlockId mask, BlockId states, int32_t n, int32_t symbol) {
  // Only the low three bits count, so symbol 9 is stored as 1.
  const auto bits = static_cast<uint16_t>((symbol & 7) << kCaseSymbolShift);
  return EditWordsByMask(mask, states, n, [bits](uint16_t word, bool included) {
    return included ? (word & ~kCaseSymbolBits) | bits : word;
  });
}

bool SetColourForIncluded(BlockId mask, BlockId states, int32_t n, int32_t colour) {
  // The colour is masked, not clamped, so -1 sets all the colour bits.
  const auto bits = static_cast<uint16_t>(colour & kCaseColourBits);
  return EditWordsByMask(mask, states, n, [bits](uint16_t word, bool included) {
    return included ? (word & ~kCaseColourBits) | bits : word;
  });
}

// Cases outside the mask keep their hidden bit as it is, so repeated calls hide more and more
// until ShowAllCases.
bool HideIncludedCases(BlockId mask, BlockId states, int32_t n) {
  return EditWordsByMask(mask, states, n, [](uint16_t word, bool included) {
    return included ? word | kCaseHiddenBit : word;
  });
}

// The complement of HideIncludedCases: running both with one mask hides every case.
bool HideExcludedCases(BlockId mask, BlockId states, int32_t n) {
  return EditWordsByMask(mask, states, n, [](uint16_t word, bool included) {
    return included ? word : word | kCaseHiddenBit;
  });
}

bool ShowAllCases(BlockId states, int32_t n) {
  return EditAllWords(states, n, [](uint16_t word) { return word & ~kCaseHiddenBit; });
}

// Flips each case on its own, so a second call restores the first state.
bool ToggleHiddenCases(BlockId states, int32_t n) {
  return EditAllWords(states, n, [](uint16_t word) { return word ^ kCaseHiddenBit; });
}

bool SelectCasesSharingSymbol(BlockId mask, BlockId states, int32_t n) {
  // The three symbol bits shift down to 0 .. 7, which is just the range of the eight flags.
  return SelectCasesSharingKey<8>(mask, states, n, [](uint16_t word) {
    return static_cast<size_t>((word & kCaseSymbolBits) >> kCaseSymbolShift);
  });
}

bool SelectCasesSharingColour(BlockId mask, BlockId states, int32_t n) {
  // The match bits must leave a key below 64, the size of the flag array.
  return SelectCasesSharingKey<64>(mask, states, n, [](uint16_t word) {
    return static_cast<size_t>(word & kCaseColourMatchBits);
  });
}

}  // namespace korvel
