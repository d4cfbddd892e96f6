/*
 * Runs simple per-case loops over parallel arrays, where index i means the same case in each one.
 * A mask byte of 0 means included and any other value excluded. The mask builders share two loops
 * that differ in how they treat cases already excluded, and the word editors pass a small function
 * to one common loop. The rotation at the end stands apart and updates coordinate pairs in place
 * with shifts and adds.
 */
#include "numeric/case_state_kernels.h"

namespace korvel {

namespace {

template <typename Test>
void ExcludeWhere(uint8_t* mask, int32_t n, Test excluded) {
  // The test runs for every case, even excluded ones. A byte of 5 therefore becomes 1 if this test
  // excludes it too, and stays 5 otherwise.
  for (int32_t i = 0; i < n; ++i) mask[i] = excluded(i) ? uint8_t{1} : mask[i];
}

template <typename Test>
void ExcludeIncludedWhere(uint8_t* mask, int32_t n, Test excluded) {
  // An already excluded case skips the test and keeps its byte exactly, so a 3 stays 3 even when
  // the case also fails this test.
  for (int32_t i = 0; i < n; ++i) mask[i] = (mask[i] == 0 && excluded(i)) ? uint8_t{1} : mask[i];
}

template <typename Edit>
void EditWords(uint16_t* words, int32_t n, Edit edit) {
  // The index is passed along so that an edit can look up the matching mask byte or source word.
  for (int32_t i = 0; i < n; ++i) words[i] = static_cast<uint16_t>(edit(words[i], i));
}

uint16_t WithSelected(uint16_t word, bool selected) {
  return static_cast<uint16_t>(selected ? (word | kSelectedBit) : (word & ~kSelectedBit));
}

// Arithmetic shifts and wrapping sums of the rotation step.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

}  // namespace

void ExcludeWhereStateBitsClear(uint8_t* mask, const uint16_t* words, uint16_t bits, int32_t n) {
  ExcludeWhere(mask, n, [=](int32_t i) { return (words[i] & bits) == 0; });
}

void MaskFromStateBits(uint8_t* out, const uint16_t* words, uint16_t bits, int32_t n) {
  for (int32_t i = 0; i < n; ++i) out[i] = (words[i] & bits) != 0 ? 1 : 0;
}

void ExcludeOutsideRect(const PixelRect* rect, const int16_t* hs, const int16_t* vs, uint8_t* mask,
                        int32_t n) {
  // A local copy lets the lambda capture the rectangle by value instead of reading through the
  // pointer for each case.
  PixelRect r = *rect;
  ExcludeIncludedWhere(mask, n, [=](int32_t i) {
    return hs[i] < r.left || hs[i] >= r.right || vs[i] < r.top || vs[i] >= r.bottom;
  });
}

void ExcludeOutsideWordRange(int32_t lo, int32_t hi, const int16_t* words, int32_t n,
                             uint8_t* mask) {
  // The range is half open: lo is kept and hi is excluded, so lo equal to hi excludes every case
  // still included.
  ExcludeIncludedWhere(mask, n, [=](int32_t i) { return words[i] < lo || words[i] >= hi; });
}

void ExcludeOutsideLongRange(int32_t lo, int32_t hi, const int32_t* longs, int32_t n,
                             uint8_t* mask) {
  ExcludeIncludedWhere(mask, n, [=](int32_t i) { return longs[i] < lo || longs[i] >= hi; });
}

void ExcludeWordsNotEqual(const int16_t* words, int32_t value, uint8_t* mask, int32_t n) {
  // The signed word is widened before comparing, so a stored -1 matches the value -1 and not
  // 65535.
  ExcludeWhere(mask, n, [=](int32_t i) { return words[i] != value; });
}

void ExcludeLongsNotEqual(int32_t value, const int32_t* longs, int32_t n, uint8_t* mask) {
  ExcludeWhere(mask, n, [=](int32_t i) { return longs[i] != value; });
}

void ExcludeNegativeLongs(int32_t n, const int32_t* longs, uint8_t* mask) {
  ExcludeWhere(mask, n, [=](int32_t i) { return longs[i] < 0; });
}

void ClearSelectedBitInWords(uint16_t* words, int32_t n) {
  EditWords(words, n, [](uint16_t w, int32_t) { return WithSelected(w, false); });
}

void SetSelectedBitInWords(uint16_t* words, int32_t n) {
  EditWords(words, n, [](uint16_t w, int32_t) { return WithSelected(w, true); });
}

void ToggleSelectedBitInWords(uint16_t* words, int32_t n) {
  EditWords(words, n, [](uint16_t w, int32_t) { return w ^ kSelectedBit; });
}

void SelectIncludedCases(const uint8_t* mask, uint16_t* words, int32_t n) {
  EditWords(words, n,
            [=](uint16_t w, int32_t i) { return mask[i] == 0 ? WithSelected(w, true) : w; });
}

void SetSelectionFromMask(const uint8_t* mask, uint16_t* words, int32_t n) {
  // Unlike SelectIncludedCases, this also clears the bit of excluded cases, so the earlier
  // selection does not survive.
  EditWords(words, n, [=](uint16_t w, int32_t i) { return WithSelected(w, mask[i] == 0); });
}

void DeselectIncludedCases(const uint8_t* mask, uint16_t* words, int32_t n) {
  EditWords(words, n,
            [=](uint16_t w, int32_t i) { return mask[i] == 0 ? WithSelected(w, false) : w; });
}

void ToggleIncludedCases(const uint8_t* mask, uint16_t* words, int32_t n) {
  EditWords(words, n, [=](uint16_t w, int32_t i) {
    return mask[i] == 0 ? static_cast<uint16_t>(w ^ kSelectedBit) : w;
  });
}

void DeselectExcludedCases(const uint8_t* mask, uint16_t* words, int32_t n) {
  EditWords(words, n,
            [=](uint16_t w, int32_t i) { return mask[i] != 0 ? WithSelected(w, false) : w; });
}

void MergeWordBits(int32_t n, uint16_t takeBits, uint16_t keepBits, const uint16_t* src,
                   uint16_t* dst) {
  // Bits in neither mask are cleared, and bits in both are ORed from the two words. Taking 0x00FF
  // from 0x00AB and keeping 0xFF00 of 0xFF00 gives 0xFFAB.
  EditWords(dst, n, [=](uint16_t w, int32_t i) { return (src[i] & takeBits) | (w & keepBits); });
}

uint16_t MergeWordBitsReportChanges(int32_t n, uint16_t takeBits, uint16_t keepBits,
                                    const uint16_t* src, uint16_t* dst) {
  uint16_t changed = 0;
  for (int32_t i = 0; i < n; ++i) {
    uint16_t difference = static_cast<uint16_t>((dst[i] ^ src[i]) & takeBits);
    // A word whose taken bits already match is skipped whole, so keepBits is not applied to it.
    // MergeWordBits, by contrast, rewrites every word.
    if (difference == 0) continue;
    changed = static_cast<uint16_t>(changed | difference);
    dst[i] = static_cast<uint16_t>((dst[i] & keepBits) | (src[i] & takeBits));
  }
  return changed;
}

void RotateFixedPointPairs(int32_t coarse, int32_t* xs, int32_t* ys, int32_t n) {
  // The first shift gives the sine, 1/8 or 1/16. The other two build the cosine as 1 - sine^2/2 -
  // sine^4/8, which for the coarse step is 1 - 1/128 - 1/32768.
  const int s = coarse != 0 ? 3 : 4;
  const int t = coarse != 0 ? 4 : 5;
  const int u = coarse != 0 ? 8 : 10;
  for (int32_t i = 0; i < n; ++i) {
    // Both old coordinates are read before either is stored, because the new y needs the old x.
    int32_t x = xs[i];
    int32_t y = ys[i];
    int32_t xs1 = x >> s;
    int32_t ys1 = y >> s;
    int32_t xs2 = xs1 >> t;
    int32_t ys2 = ys1 >> t;
    // The sum is formed in 64 bits and then cut to 32. For the coarse pair (65536, 0) the terms
    // are 65536 + 0 - 512 - 2 = 65022, and y becomes -8192.
    xs[i] = Wrap(int64_t{x} + ys1 - xs2 - (xs2 >> u));
    ys[i] = Wrap(int64_t{y} - xs1 - ys2 - (ys2 >> u));
  }
}

}  // namespace korvel
