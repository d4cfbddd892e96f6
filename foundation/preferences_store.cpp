/*
 * Keeps five tables of typed settings, each with a count of the leading entries that are valid.
 * Getters and setters check the index, fill the entries up to it with built-in defaults, then read
 * or write. Setters raise one shared changed flag, and only when the value differs. The state is a
 * single object used without locking.
 */
#include "foundation/preferences_store.h"

#include <algorithm>

#include "foundation/debug_assert.h"
#include "foundation/preferences_file.h"
#include "foundation/preferences_record.h"

namespace korvel {

namespace {

// Indices of the flags whose default is 1; an index not listed defaults to 0, so flag 6 starts
// true and flag 1 false.
constexpr std::array<int, 25> kTrueFlags = {0,  6,  7,  10, 18, 20, 22, 26, 37, 38, 48, 50, 51,
                                            53, 55, 56, 58, 59, 60, 61, 62, 65, 67, 68, 69};
constexpr std::array<uint16_t, kWordPreferenceCount> kDefaultWords = {0, 8, 8, 1, 2, 0, 0, 0};
constexpr std::array<int32_t, kLongPreferenceCount> kDefaultLongs = {50, 0, 0, 0};
constexpr std::array<double, kRealPreferenceCount> kDefaultReals = {7.0,  25.0, 1.0,  20.0,
                                                                     25.0, 10.0, 0.05, 0.0};

// The counts start at 0, so the zeros in the arrays do not count as values until they are filled.
PreferenceTables tables;

bool DefaultFlag(int index) {
  return std::find(kTrueFlags.begin(), kTrueFlags.end(), index) != kTrueFlags.end();
}

// The range is tested again after the assertion, so callers can rely on the result for their
// fallback.
bool InRange(int16_t index, int capacity) {
  KORVEL_DEBUG_ASSERT(index >= 0 && index < capacity, "preference index outside its table");
  return index >= 0 && index < capacity;
}

// Entries from the count through index take their defaults; the count becomes index + 1.
template <typename Fill>
void FillThrough(int16_t index, int32_t& count, Fill fill) {
  // Entries below the count may hold read or set values and must not be overwritten.
  if (index < count) return;
  // With count 3 and index 5 this fills entries 3, 4 and 5, and the count becomes 6. The changed
  // flag is not touched, so defaults alone do not call for a write.
  fill(count, index + 1);
  count = index + 1;
}

}  // namespace

const PreferenceTables& GetPreferenceTables() { return tables; }
PreferenceTables& MutablePreferenceTables() { return tables; }

// Fills the half-open range from first to end, clamped to the table: -2 and 200 cover 0 to 95. The
// count is left to the caller, and so it is in the four functions below.
void DefaultFlagPreferences(int first, int end) {
  for (int i = std::max(first, 0); i < std::min(end, kFlagPreferenceCount); ++i) {
    tables.flags[i] = DefaultFlag(i) ? 1 : 0;
  }
}

void DefaultWordPreferences(int first, int end) {
  for (int i = std::max(first, 0); i < std::min(end, kWordPreferenceCount); ++i) {
    tables.words[i] = kDefaultWords[i];
  }
}

void DefaultLongPreferences(int first, int end) {
  for (int i = std::max(first, 0); i < std::min(end, kLongPreferenceCount); ++i) {
    tables.longs[i] = kDefaultLongs[i];
  }
}

void DefaultRealPreferences(int first, int end) {
  for (int i = std::max(first, 0); i < std::min(end, kRealPreferenceCount); ++i) {
    tables.reals[i] = kDefaultReals[i];
  }
}

void DefaultRectPreferences(int first, int end) {
  for (int i = std::max(first, 0); i < std::min(end, kRectPreferenceCount); ++i) {
    // Rectangles have no default table; a value-initialized one serves for each entry.
    tables.rects[i] = PixelRect{};
  }
}

// A read can change the table, since it may fill defaults and advance the count.
bool GetFlagPreference(int16_t index) {
  if (!InRange(index, kFlagPreferenceCount)) return false;
  FillThrough(index, tables.flagCount, DefaultFlagPreferences);
  return tables.flags[index] != 0;
}

uint16_t GetWordPreference(int16_t index) {
  if (!InRange(index, kWordPreferenceCount)) return 0;
  FillThrough(index, tables.wordCount, DefaultWordPreferences);
  return tables.words[index];
}

int32_t GetLongPreference(int16_t index) {
  if (!InRange(index, kLongPreferenceCount)) return 0;
  FillThrough(index, tables.longCount, DefaultLongPreferences);
  return tables.longs[index];
}

// Writes to out on both paths, so out must point to a valid double even for a bad index.
void GetRealPreference(int16_t index, double* out) {
  if (!InRange(index, kRealPreferenceCount)) {
    *out = 0.0;
    return;
  }
  FillThrough(index, tables.realCount, DefaultRealPreferences);
  *out = tables.reals[index];
}

void GetRectPreference(int16_t index, PixelRect* out) {
  if (!InRange(index, kRectPreferenceCount)) {
    *out = PixelRect{};
    return;
  }
  FillThrough(index, tables.rectCount, DefaultRectPreferences);
  *out = tables.rects[index];
}

void SetFlagPreference(int16_t index, bool value) {
  if (!InRange(index, kFlagPreferenceCount)) return;
  // Filling comes before the comparison, so a new value is weighed against the default: setting
  // flag 0 to true in an empty table changes nothing and leaves the changed flag alone.
  FillThrough(index, tables.flagCount, DefaultFlagPreferences);
  // Stored as exactly 1 or 0. Another nonzero byte reads as true, yet setting it to true rewrites
  // it as 1 and counts as a change.
  uint8_t byte = value ? 1 : 0;
  if (tables.flags[index] == byte) return;
  tables.flags[index] = byte;
  tables.changed = true;
}

void SetWordPreference(int16_t index, uint16_t value) {
  if (!InRange(index, kWordPreferenceCount)) return;
  // Setting word 7 first gives words 0 to 6 their defaults, because the count can only describe an
  // unbroken run from 0.
  FillThrough(index, tables.wordCount, DefaultWordPreferences);
  if (tables.words[index] == value) return;
  tables.words[index] = value;
  tables.changed = true;
}

void SetLongPreference(int16_t index, int32_t value) {
  if (!InRange(index, kLongPreferenceCount)) return;
  FillThrough(index, tables.longCount, DefaultLongPreferences);
  if (tables.longs[index] == value) return;
  tables.longs[index] = value;
  tables.changed = true;
}

// Reals compare as doubles, so a NaN always counts as a change.
void SetRealPreference(int16_t index, const double* value) {
  if (!InRange(index, kRealPreferenceCount)) return;
  FillThrough(index, tables.realCount, DefaultRealPreferences);
  // Negative zero equals zero, so setting -0.0 over 0.0 keeps the stored value and marks nothing.
  if (tables.reals[index] == *value) return;
  tables.reals[index] = *value;
  tables.changed = true;
}

void SetRectPreference(int16_t index, const PixelRect* value) {
  if (!InRange(index, kRectPreferenceCount)) return;
  FillThrough(index, tables.rectCount, DefaultRectPreferences);
  if (tables.rects[index] == *value) return;
  tables.rects[index] = *value;
  tables.changed = true;
}

// Serves changes that bypass the setters, such as writes through MutablePreferenceOptions, which
// do not raise the flag.
void MarkPreferencesChanged() { tables.changed = true; }
bool NoPreferenceSlot() { return false; }
void ResetPreferences() {
  // Drops the counts to 0 and lowers the changed flag, so later reads fill in defaults again.
  tables = PreferenceTables{};
  ResetPreferenceOptions();
  ResetPreferencesFile();
}

}  // namespace korvel
