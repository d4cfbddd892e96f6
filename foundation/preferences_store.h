#pragma once
// The user settings: five numbered tables of typed entries read and written by index.
// Entries that the preferences file did not supply take their built-in defaults on first
// use; one changed flag says whether the file must be written again.

#include <array>
#include <cstdint>

#include "foundation/handles.h"
#include "foundation/pixel_geometry.h"

namespace korvel {

inline constexpr int kFlagPreferenceCount = 96;
inline constexpr int kWordPreferenceCount = 8;
inline constexpr int kLongPreferenceCount = 4;
inline constexpr int kRealPreferenceCount = 8;
inline constexpr int kRectPreferenceCount = 8;
inline constexpr int kPreferenceSlotCount = 8;

struct PreferenceTables {
  std::array<uint8_t, kFlagPreferenceCount> flags{};
  std::array<uint16_t, kWordPreferenceCount> words{};
  std::array<int32_t, kLongPreferenceCount> longs{};
  std::array<double, kRealPreferenceCount> reals{};
  std::array<PixelRect, kRectPreferenceCount> rects{};
  // The entries from index 0 that hold a valid value.
  int32_t flagCount = 0;
  int32_t wordCount = 0;
  int32_t longCount = 0;
  int32_t realCount = 0;
  int32_t rectCount = 0;
  // Slot 7 of the file, kept unread and written back unchanged.
  MemHandle rawBlock = kNoMemHandle;
  bool changed = false;
  std::array<bool, kPreferenceSlotCount> slotRead{};
};

const PreferenceTables& GetPreferenceTables();
PreferenceTables& MutablePreferenceTables();  // for the preferences file's slot readers

// Indices outside a table's capacity are a caller's fault: getters answer 0 and setters
// ignore them.
bool GetFlagPreference(int16_t index);
uint16_t GetWordPreference(int16_t index);
int32_t GetLongPreference(int16_t index);
void GetRealPreference(int16_t index, double* out);
void GetRectPreference(int16_t index, PixelRect* out);

void SetFlagPreference(int16_t index, bool value);
void SetWordPreference(int16_t index, uint16_t value);
void SetLongPreference(int16_t index, int32_t value);
void SetRealPreference(int16_t index, const double* value);
void SetRectPreference(int16_t index, const PixelRect* value);

void DefaultFlagPreferences(int first, int end);
void DefaultWordPreferences(int first, int end);
void DefaultLongPreferences(int first, int end);
void DefaultRealPreferences(int first, int end);
void DefaultRectPreferences(int first, int end);

void MarkPreferencesChanged();
bool NoPreferenceSlot();
void ResetPreferences();

}  // namespace korvel
