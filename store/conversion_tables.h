#pragma once
// The step lists of the copiers that re-encode the records of older datafiles: the records
// kept under property keys, the window state blocks by window kind, and the records inside
// them (axes, side-by-side groups, layout items, analysis records). Each list is data for
// the interpreter of record_copier.h.

#include <cstdint>

#include "store/property_keys.h"
#include "store/record_copier.h"

namespace korvel {

// How the conversion of a keyed record is gated and bounded.
struct KeyedRecordCopier {
  PropertyKey key = 0;
  CopyGate gate = CopyGate::Always;
  int16_t version = 0;
  int32_t limit = 0;  // input and output limit of ConvertBlockRecord
  CopyList steps;
};

// The keyed records the copier converts, in the order of their table; the keys with a
// conversion of their own (-45's case flags, -130, -167) are not among them.
std::span<const KeyedRecordCopier> KeyedRecordCopiers();
const KeyedRecordCopier* FindKeyedRecordCopier(PropertyKey key);

inline constexpr int32_t kCaseFlagRecordLimit = 32;
// The case-flag record: Cnt, Cnt, Cnt, WBlk; register 0 holds the block id.
CopyList CaseFlagRecordSteps();
// A text-style record list of n records after its leading word (register 0 holds n).
CopyList TextStyleListSteps();

// The window state block of a window kind, with its gate; nullptr steps for a kind whose
// state is not re-encoded.
struct WindowStateCopier {
  uint16_t kind = 0;
  CopyGate gate = CopyGate::Always;
  int16_t version = 0;
  CopyList steps;
};
inline constexpr int32_t kWindowStateLimit = 512;
// nullptr for a kind that has no copier.
const WindowStateCopier* FindWindowStateCopier(uint16_t kind);

}  // namespace korvel
