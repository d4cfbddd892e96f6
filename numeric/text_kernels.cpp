/*
 * Works on bulk text held as one run of bytes plus an array of end offsets, where an item begins
 * at the end of the one before. The kernels split lines into such items, gather them by range or
 * index, locate delimiters, and hash, number and match them. Callers own all buffers and must size
 * them beforehand; CountLinesInText and TextItemLengthsByIndex supply the sizes for
 * SplitLinesIntoItems and GatherTextItemsByIndex. Numbering and matching follow bucket chains
 * given as a heads array and a next array, with a negative entry ending a chain.
 */
#include "numeric/text_kernels.h"

#include <algorithm>
#include <cstring>

namespace korvel {

namespace {

// A view into a caller's buffer; it owns nothing and is valid as long as that buffer is.
struct TextItem {
  const uint8_t* bytes;
  int32_t length;
};

int32_t ItemStart(const int32_t* ends, int32_t i) { return i == 0 ? 0 : ends[i - 1]; }

TextItem ItemOf(const uint8_t* chars, const int32_t* ends, int32_t i) {
  int32_t start = ItemStart(ends, i);
  // An end lying before the item's start gives an empty item rather than a negative length, which
  // would turn into a huge size_t in memcmp or memcpy.
  return {chars + start, std::max<int32_t>(ends[i] - start, 0)};
}

bool SameText(TextItem a, TextItem b) {
  return a.length == b.length &&
         (a.length == 0 || std::memcmp(a.bytes, b.bytes, static_cast<size_t>(a.length)) == 0);
}

void CopyBytes(uint8_t* to, const uint8_t* from, int32_t count) {
  if (count > 0) std::memcpy(to, from, static_cast<size_t>(count));
}

// Bytes are compared as signed values: byte 0xE9 matches c = -23, not 233, so a c above 127
// matches nothing.
bool SignedByteIs(uint8_t byte, int32_t c) { return static_cast<int8_t>(byte) == c; }

}  // namespace

void FindByte(const uint8_t* bytes, int32_t n, uint8_t c, int32_t* out) {
  *out = -1;
  if (n <= 0) return;
  const void* found = std::memchr(bytes, c, static_cast<size_t>(n));
  if (found != nullptr) *out = static_cast<int32_t>(static_cast<const uint8_t*>(found) - bytes);
}

void ReplaceByte(uint8_t* bytes, int32_t n, uint8_t from, uint8_t to) {
  for (int32_t i = 0; i < n; ++i) bytes[i] = bytes[i] == from ? to : bytes[i];
}

void RemoveByte(uint8_t* bytes, int32_t* length, uint8_t c) {
  if (*length <= 0) return;
  *length = static_cast<int32_t>(std::remove(bytes, bytes + *length, c) - bytes);
}

void StripLengthBytes(uint8_t* bytes, int32_t* lengths, int32_t n) {
  int32_t read = 0;
  int32_t write = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t length = bytes[read];
    lengths[i] = length;
    // Each record is a length byte followed by its text, and the texts close up over the length
    // bytes: 2 a b 1 c becomes abc with lengths 2 and 1. The ranges may overlap, hence memmove.
    // write never passes read, so no length byte is overwritten before it has been read.
    std::memmove(bytes + write, bytes + read + 1, static_cast<size_t>(length));
    read += length + 1;
    write += length;
  }
}

void CountLinesInText(const uint8_t* text, int32_t length, int32_t* lines, int32_t* chars) {
  int32_t returns = 0;
  for (int32_t i = 0; i < length; ++i) returns += text[i] == kCarriageReturn;
  // A last line without a return still counts, and a final return opens no extra line: with
  // returns after a and b, or after a alone, the text has two lines and two characters.
  int32_t total = std::max<int32_t>(length, 0);
  *chars = total - returns;
  *lines = returns + ((total > 0 && text[total - 1] != kCarriageReturn) ? 1 : 0);
}

void SplitLinesIntoItems(const uint8_t* text, int32_t length, uint8_t* outChars, int32_t* outEnds) {
  int32_t count = 0;
  int32_t items = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] == kCarriageReturn) {
      outEnds[items++] = count;
    } else {
      outChars[count++] = text[i];
    }
  }
  // Closes an unterminated last line by the same rule as CountLinesInText, so the ends written
  // match the number of lines it reports.
  if (length > 0 && text[length - 1] != kCarriageReturn) outEnds[items] = count;
}

void GatherTextRanges(const uint8_t* chars, int32_t n, const int32_t* starts, const int32_t* ends,
                      uint8_t* outChars, int32_t* outEnds) {
  int32_t total = 0;
  for (int32_t i = 0; i < n; ++i) {
    // A range whose end precedes its start yields an empty item, which still gets its entry in
    // outEnds.
    int32_t count = std::max<int32_t>(ends[i] - starts[i], 0);
    CopyBytes(outChars + total, chars + starts[i], count);
    total += count;
    outEnds[i] = total;
  }
}

void SkipLeadingCharacter(const uint8_t* chars, int32_t n, int32_t* starts, const int32_t* ends,
                          int32_t c) {
  for (int32_t i = 0; i < n; ++i) {
    // A range made up wholly of c becomes empty, with its start at its end.
    int32_t k = starts[i];
    while (k < ends[i] && SignedByteIs(chars[k], c)) ++k;
    starts[i] = k;
  }
}

void FindCharacterInRanges(const uint8_t* chars, int32_t n, const int32_t* starts,
                           const int32_t* ends, int32_t* positions, int32_t c, int32_t* found) {
  int32_t any = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t k = starts[i];
    while (k < ends[i] && !SignedByteIs(chars[k], c)) ++k;
    if (k < ends[i]) {
      any = 1;
    } else {
      // Not found is reported as the range's end, also when the start already lay beyond it.
      // StepPastDelimiter relies on this: it moves one past a position inside the range and leaves
      // one at the end alone.
      k = ends[i];
    }
    positions[i] = k;
  }
  *found = any;
}

void StepPastDelimiter(int32_t n, const int32_t* positions, const int32_t* ends, int32_t* out) {
  for (int32_t i = 0; i < n; ++i) out[i] = positions[i] < ends[i] ? positions[i] + 1 : positions[i];
}

void GatherTextItemsByIndex(int32_t defaultLength, const uint8_t* defaultChars, int32_t itemCount,
                            const uint8_t* chars, uint8_t* out, const int32_t* index,
                            const int32_t* ends, int32_t n) {
  TextItem fallback{defaultChars, std::max<int32_t>(defaultLength, 0)};
  int32_t total = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t j = index[i];
    // Any index outside 0 .. itemCount - 1, such as -1 for no match, selects the default text.
    // TextItemLengthsByIndex must keep the same choice and the same clamping, or buffers sized
    // from it would not fit.
    TextItem item = (j >= 0 && j < itemCount) ? ItemOf(chars, ends, j) : fallback;
    CopyBytes(out + total, item.bytes, item.length);
    total += item.length;
  }
}

void TextItemLengthsByIndex(int32_t defaultLength, int32_t itemCount, int32_t* out,
                            const int32_t* index, const int32_t* ends, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    int32_t j = index[i];
    out[i] = (j >= 0 && j < itemCount) ? std::max<int32_t>(ends[j] - ItemStart(ends, j), 0)
                                       : std::max<int32_t>(defaultLength, 0);
  }
}

void MarkEmptyOrMissingText(const uint8_t* chars, const int32_t* ends, int32_t n, uint8_t* mask) {
  for (int32_t i = 0; i < n; ++i) {
    TextItem item = ItemOf(chars, ends, i);
    // The length is tested first because an empty item has no first byte to read. Entries are set
    // but never cleared, so marks already in mask survive.
    if (item.length == 0 || item.bytes[0] == kMissingTextByte) mask[i] = 1;
  }
}

void HashTextItems(const uint8_t* chars, const int32_t* ends, int32_t n, int32_t* out) {
  for (int32_t i = 0; i < n; ++i) {
    TextItem item = ItemOf(chars, ends, i);
    uint32_t h = 0;
    // Unsigned arithmetic makes the overflow wrap modulo 2^32: the bytes 65, 66 give 65 x 133 + 66
    // = 8711. After the cast the hash may be negative, so it has to be reduced before it can index
    // a bucket.
    for (int32_t k = 0; k < item.length; ++k) h = h * 133u + item.bytes[k];
    out[i] = static_cast<int32_t>(h);
  }
}

void ChainByBucket(int32_t* heads, int32_t* next, const int32_t* buckets, int32_t n) {
  // Running backwards while pushing at the front leaves each chain in ascending order: items 0 and
  // 2 in one bucket give head 0, then 2. heads must come in already set to negative values.
  for (int32_t i = n - 1; i >= 0; --i) {
    next[i] = heads[buckets[i]];
    heads[buckets[i]] = i;
  }
}

// The chain walks below stop after as many steps as there are entries to chain, so that a
// damaged chain cannot loop.
void NumberDistinctTextItems(int32_t* heads, int32_t* uniqueNext, const int32_t* buckets,
                             const uint8_t* chars, const int32_t* ends, int32_t n,
                             int32_t* outUnique, int32_t* firstItem, int32_t* count) {
  // Numbers follow first appearance: b, a, b gives 0, 1, 0, with firstItem 0, 1 and a count of 2.
  // Here heads holds these numbers, not item indices, and must start out negative. Equal texts
  // must share a bucket, or they are numbered twice.
  int32_t distinct = 0;
  for (int32_t i = 0; i < n; ++i) {
    TextItem item = ItemOf(chars, ends, i);
    int32_t match = -1;
    int32_t u = heads[buckets[i]];
    for (int32_t steps = 0; u >= 0 && u < distinct && steps < distinct; ++steps) {
      if (SameText(ItemOf(chars, ends, firstItem[u]), item)) {
        match = u;
        break;
      }
      u = uniqueNext[u];
    }
    u = match;
    if (u < 0) {
      u = distinct++;
      firstItem[u] = i;
      // The old head has to be saved as the new entry's successor before heads is overwritten, or
      // the rest of the chain is lost.
      uniqueNext[u] = heads[buckets[i]];
      heads[buckets[i]] = u;
    }
    outUnique[i] = u;
  }
  *count = distinct;
}

void MatchTextItemsToDistinct(const int32_t* heads, const int32_t* next, const int32_t* buckets,
                              const uint8_t* refChars, const int32_t* refEnds, int32_t refCount,
                              const uint8_t* chars, const int32_t* ends, int32_t n, int32_t* out) {
  // Chain entries are item indices in the reference text, and the first equal one along the chain
  // wins; -1 means none. Both sides need buckets computed the same way, since just one chain is
  // searched per item.
  for (int32_t i = 0; i < n; ++i) {
    TextItem item = ItemOf(chars, ends, i);
    int32_t match = -1;
    int32_t r = heads[buckets[i]];
    for (int32_t steps = 0; r >= 0 && r < refCount && steps < refCount; ++steps) {
      if (SameText(ItemOf(refChars, refEnds, r), item)) {
        match = r;
        break;
      }
      r = next[r];
    }
    out[i] = match;
  }
}

}  // namespace korvel
