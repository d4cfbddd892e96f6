/*
 * Reads an interchange stream by recursive descent, in one forward pass over a byte span, to
 * decide whether a group can be merged in ahead of its final bytes, and gathers the ids met on the
 * way. ScanInterchangeStream runs a Scanner, whose Stream checks the header and then each
 * top-level object; objects hold properties, which hold blocks, references or further objects. The
 * readers share one position, at_, which moves only after a bounds check, and the first failed
 * check ends the scan. Ids are appended in file order, then sorted and made unique, the form
 * SmallestFreeId needs.
 */
#include "addin/stream_scan.h"

#include <algorithm>

namespace tolvex {

namespace {

constexpr int64_t kMarkerNone = -1;
constexpr int64_t kMarkerUnknown = -2;
constexpr uint8_t kTopLevelEnd = 0x01;
constexpr uint8_t kVariationEnd = 0x03;
constexpr uint8_t kListEnd = 0x2D;
constexpr int64_t kWidestEscape = 14;
constexpr uint64_t kLargestBlock = 0xFFFFFFFFu;

class Scanner {
 public:
  Scanner(std::span<const uint8_t> bytes, StreamScan* scan) : bytes_(bytes), scan_(scan) {}

  bool Stream() {
    static constexpr uint8_t kMagic[] = {'V', 'o', 's', 'k'};
    if (bytes_.size() < 4 || !std::equal(kMagic, kMagic + 4, bytes_.begin())) return false;
    at_ = 4;
    uint8_t header = 0;
    int64_t number = 0;
    if (!Byte(&header) || (header & 0xF0) != 0) return false;
    // A checksum would follow the final bytes, where the merged group has to go.
    if ((header & 0x08) != 0) return false;
    // Bit 0x01 brings a number that has to be 0; bit 0x02 is required and brings the number 1. The
    // shortest header taken is therefore 0x02 0x01.
    if ((header & 0x01) != 0 && (!Number(&number, true) || number != 0)) return false;
    if ((header & 0x02) == 0 || !Number(&number, true) || number != 1) return false;
    if ((header & 0x04) != 0 && !Variations()) return false;
    bool any = false;
    for (;;) {
      uint8_t next = 0;
      if (!Peek(&next)) return false;
      if ((next & 1) != 0) {
        ++at_;
        if (next != kTopLevelEnd) return false;
        break;
      }
      any = true;
      if (!Object(0)) return false;
    }
    // The last object's last property was an object list ended right before its end byte.
    return any && at_ == bytes_.size() && lastListEnd_ + 3 == bytes_.size() &&
           lastObjectEnd_ + 2 == bytes_.size();
  }

 private:
  bool Peek(uint8_t* value) const {
    if (at_ >= bytes_.size()) return false;
    *value = bytes_[at_];
    return true;
  }

  bool Byte(uint8_t* value) {
    if (!Peek(value)) return false;
    ++at_;
    return true;
  }

  // Compares with what is left, because at_ + n could wrap for a large n. at_ never passes the
  // size, so the subtraction cannot wrap.
  bool Skip(uint64_t n) {
    if (n > bytes_.size() - at_) return false;
    at_ += static_cast<size_t>(n);
    return true;
  }

  // Little-endian, the low 32 bits kept; a wider value is the marker 0xFE.
  bool Wide(uint64_t width, int64_t* value, bool markerAllowed) {
    if (width > bytes_.size() - at_) return false;
    uint64_t low = 0;
    bool wider = false;
    for (uint64_t i = 0; i < width; ++i) {
      const uint8_t byte = bytes_[at_ + i];
      if (i < 4) {
        low |= uint64_t{byte} << (8 * i);
      } else if (byte != 0) {
        wider = true;
      }
    }
    at_ += static_cast<size_t>(width);
    // Where markers may stand, a value over 32 bits or 0xFFFFFFFF becomes -2, so it is neither
    // noted as an id nor taken for the end of a reference list. Elsewhere the wider value is
    // refused and 0xFFFFFFFF stays 4294967295.
    if (wider || (markerAllowed && low == 0xFFFFFFFFu)) {
      if (!markerAllowed) return false;
      *value = kMarkerUnknown;
      return true;
    }
    *value = static_cast<int64_t>(low);
    return true;
  }

  // The first byte picks the form: below 0xF0 it is the value itself, and 0xF4 0x25 gives 0x25 * 8
  // + 4 = 300. After 0xF8 to 0xFC the value follows in 2, 4, 8, 16 or 32 bytes.
  bool Number(int64_t* value, bool markerAllowed) {
    uint8_t first = 0;
    if (!Byte(&first)) return false;
    if (first < 0xF0) {
      *value = first;
      return true;
    }
    if (first < 0xF8) {
      uint8_t high = 0;
      if (!Byte(&high)) return false;
      *value = int64_t{high} * 8 + (first - 0xF0);
      return true;
    }
    if (first <= 0xFC) return Wide(uint64_t{2} << (first - 0xF8), value, markerAllowed);
    if (first == 0xFD) {
      int64_t size = 0;
      if (!Number(&size, false) || size > kWidestEscape) return false;
      // Sizes up to 3 mean one byte, and each step above doubles it: 4 gives 2 bytes, 14 gives
      // 2048.
      return Wide(size <= 3 ? 1 : uint64_t{1} << (size - 3), value, markerAllowed);
    }
    if (!markerAllowed) return false;
    *value = first == 0xFE ? kMarkerUnknown : kMarkerNone;
    return true;
  }

  void NoteId(int64_t id) {
    if (id >= 0) scan_->ids.push_back(static_cast<uint32_t>(id));
  }

  bool Variations() {
    for (;;) {
      uint8_t entry = 0;
      int64_t number = 0;
      if (!Byte(&entry)) return false;
      // The end byte is odd, so it has to be tested before odd entries are refused.
      if (entry == kVariationEnd) return true;
      if ((entry & 1) != 0 || (entry & 0xF8) != 0) return false;
      if ((entry & 0x02) != 0 && !Number(&number, true)) return false;
      if ((entry & 0x04) != 0 && !Number(&number, false)) return false;
    }
  }

  // Reads one object through its end byte. Both its first and last byte carry the depth modulo 16
  // in the high four bits, so an object at depth 17 ends with 0x17. The cap is tested before any
  // read because Object and ObjectList call each other, and the input would otherwise decide how
  // deep the stack grows.
  bool Object(int32_t depth) {
    if (depth >= kScanDepthLimit) return false;
    uint8_t flags = 0;
    int64_t number = 0;
    if (!Byte(&flags) || (flags & 1) != 0 || (flags & 2) == 0) return false;
    if ((flags >> 4) != (depth & 15)) return false;
    if ((flags & 0x04) != 0 && !Number(&number, true)) return false;
    if ((flags & 0x08) != 0) {
      if (!Number(&number, true)) return false;
      NoteId(number);
    }
    bool lastWasList = false;
    for (;;) {
      uint8_t header = 0;
      if (!Byte(&header)) return false;
      if ((header & 1) != 0) {
        if (header != (depth & 15) * 16 + 7) return false;
        // Set only when the object's last property was a list. If a later top-level object ends
        // otherwise, the position stays at the earlier one and Stream's final test fails.
        if (depth == 0 && lastWasList) lastObjectEnd_ = at_ - 1;
        return true;
      }
      if ((header & 2) != 0) return false;
      if ((header & 0x04) != 0 && !Number(&number, true)) return false;
      lastWasList = false;
      if ((header & 0x08) == 0) {
        if (!SimpleBlock(header)) return false;
        continue;
      }
      if ((header & 0xC0) != 0) return false;
      switch (header & 0x30) {
        case 0x00: {
          uint8_t next = 0;
          if (!Peek(&next) || (next & 1) != 0 || !Object(depth + 1)) return false;
          break;
        }
        case 0x20:
          if (!ObjectList(depth + 1)) return false;
          lastWasList = true;
          break;
        case 0x10:
          if (!Number(&number, true) || number == kMarkerNone) return false;
          NoteId(number);
          break;
        default:
          for (;;) {
            if (!Number(&number, true)) return false;
            if (number == kMarkerNone) break;
            NoteId(number);
          }
          break;
      }
    }
  }

  bool ObjectList(int32_t depth) {
    for (;;) {
      uint8_t next = 0;
      if (!Peek(&next)) return false;
      if ((next & 1) != 0) {
        ++at_;
        if (next != kListEnd) return false;
        // Nested lists set this too, but an enclosing list ends after them, so the last list end
        // in the file is what remains.
        lastListEnd_ = at_ - 1;
        return true;
      }
      if (!Object(depth)) return false;
    }
  }

  // Absent fields keep their defaults: one element of 1 << 3 = 8 bits, without padding. The
  // numbers have to be read in this order, the one in which BeginBlockProperty writes the first
  // three.
  bool SimpleBlock(uint8_t header) {
    int64_t sizeCode = 3;
    int64_t count = 1;
    int64_t padding = 0;
    int64_t elementKind = 0;
    if ((header & 0x10) != 0 && !Number(&elementKind, true)) return false;
    if ((header & 0x20) != 0 && !Number(&sizeCode, false)) return false;
    if ((header & 0x40) != 0 && !Number(&count, false)) return false;
    if ((header & 0x80) != 0 && !Number(&padding, false)) return false;
    if (sizeCode >= 256) return false;
    for (int64_t i = 0; i < padding; ++i) {
      uint8_t pad = 0;
      if (!Byte(&pad) || pad != 0) return false;
    }
    if (count == 0) return true;
    // Counts are at most 32 bits: past 2^31 bits an element, no file holds the block.
    if (sizeCode > 31) return false;
    // Three elements of size code 6 are 3 << 6 = 192 bits, or 24 bytes; nine single bits round up
    // to 2 bytes. A count below 2^32 shifted by at most 31 stays below 2^63.
    const uint64_t bits = static_cast<uint64_t>(count) << sizeCode;
    const uint64_t size = (bits + 7) / 8;
    return size <= kLargestBlock && Skip(size);
  }

  std::span<const uint8_t> bytes_;
  StreamScan* scan_;
  size_t at_ = 0;
  size_t lastListEnd_ = 0;
  size_t lastObjectEnd_ = 0;
};

}  // namespace

bool ScanInterchangeStream(std::span<const uint8_t> bytes, StreamScan* scan) {
  scan->ids.clear();
  Scanner scanner(bytes, scan);
  const bool whole = scanner.Stream();
  // Done after a refusal as well: the ids met up to that point remain, so callers have to go by
  // the result.
  std::sort(scan->ids.begin(), scan->ids.end());
  scan->ids.erase(std::unique(scan->ids.begin(), scan->ids.end()), scan->ids.end());
  return whole;
}

// Depends on ascending order. For 1, 2, 5 the first two raise wanted to 3 and 5 ends the loop; a 0
// is passed over.
int32_t SmallestFreeId(std::span<const uint32_t> ids) {
  uint32_t wanted = 1;
  for (uint32_t id : ids) {
    if (id > wanted) break;
    if (id == wanted) ++wanted;
  }
  return static_cast<int32_t>(wanted);
}

}  // namespace tolvex
