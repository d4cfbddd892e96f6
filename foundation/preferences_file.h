#pragma once
// The preferences file "KVPref": read once at start-up, written at shut-down when a setting
// changed. A big-endian version (4019, or 4018 without the next word), a big-endian
// byte-order word (1: the body is little-endian), then numbered slot records, each a
// 32-bit slot number and the slot's data, and the end marker -1. Nothing in it is aligned.
//
// The file is in the program folder, or, when that folder is not writable, in "korvel/" of
// the user's configuration folder; the folder is chosen once. Unknown or damaged content
// never stops the program: reading stops there, and what was not read whole keeps its
// defaults. The file is replaced whole, never written in place.

#include <cstdint>
#include <string>

#include "foundation/file_system.h"
#include "foundation/hooks.h"
#include "foundation/preferences_store.h"

namespace korvel {

inline constexpr int32_t kPreferencesVersion = 4019;
inline constexpr int32_t kOldPreferencesVersion = 4018;
inline constexpr int32_t kPreferencesEndMarker = -1;
inline constexpr const char* kPreferencesFileName = "KVPref";

enum PreferenceSlot : int32_t {
  kRecordSlot = 0,
  kTextStylesSlot = 1,
  kFlagsSlot = 2,
  kWordsSlot = 3,
  kRealsSlot = 4,
  kRectsSlot = 5,
  kLongsSlot = 6,
  kRawBlockSlot = 7,
};

struct PreferencesFileState {
  std::string folder;  // ends with '/'; empty until chosen
};

const PreferencesFileState& GetPreferencesFileState();
void ResetPreferencesFile();
// The folder of the file: the program folder when it is writable, else "korvel/" in the
// configuration folder (empty when there is none).
std::string ChoosePreferencesFolder(const std::string& programFolder, bool programFolderWritable,
                                    const std::string& configFolder);
// Chooses the folder now; start-up, when none was chosen, takes KORVEL_PREFERENCES_FOLDER or
// else ChoosePreferencesFolder of the system's folders.
void SetPreferencesFolder(const std::string& folder);
std::string PreferencesFilePath();

// Start-up and shut-down.
void LoadPreferences();
void SavePreferences();

// A missing file answers false without an error; other failures post the system error.
bool OpenPreferencesFile(FileHandle* file);
void ReadPreferencesFile(void (*reader)(int32_t));
// Writes a new file beside the old one, flushes it and puts it in the old one's place; a
// file that cannot be made is skipped silently, and on any failure the old file stays.
// True once the new file is in place.
bool WritePreferencesFile(void (*writer)(bool*));
void ReadPreferencesStream(int32_t unused);
void WritePreferencesStream(bool* ok);

using PreferenceSlotRoutine = bool (*)();
bool ReadPreferenceSlot();
bool WritePreferenceSlot(int32_t slot);
bool WritePreferenceSlots();
PreferenceSlotRoutine PreferenceSlotReader(int32_t slot);
PreferenceSlotRoutine PreferenceSlotWriter(int32_t slot);
PreferenceSlotRoutine PreferenceSlotHasData(int32_t slot);
PreferenceSlotRoutine PreferenceSlotDefault(int32_t slot);
void DefaultUnreadPreferenceSlots();

// The slots whose data a layer above keeps (slot 1, the text styles): their reader, writer,
// has-data and default routines by slot number, filled at start-up. A row nobody filled is
// NoPreferenceSlot, so the reading ends at such a slot and nothing of it is written.
using PreferenceSlotTable = KindTable<PreferenceSlotRoutine, kPreferenceSlotCount>;
struct PreferenceSlotTables {
  PreferenceSlotTable readers{NoPreferenceSlot};
  PreferenceSlotTable writers{NoPreferenceSlot};
  PreferenceSlotTable hasData{NoPreferenceSlot};
  PreferenceSlotTable defaults{NoPreferenceSlot};
};
PreferenceSlotTables& PreferenceSlotRoutines();
void ResetPreferenceSlotTables();

// Slot 0.
bool ReadPreferencesRecord();
bool WritePreferencesRecord();

// The tables' slots: the count as an unsigned 32-bit number, then the entries in the body's
// byte order; the raw block: its size, then its bytes.
bool WriteFlagPreferencesSlot();
bool WriteWordPreferencesSlot();
bool WriteLongPreferencesSlot();
bool WriteRealPreferencesSlot();
bool WriteRectPreferencesSlot();
bool WriteRawPreferencesSlot();
bool FlagPreferencesSlotHasData();
bool WordPreferencesSlotHasData();
bool LongPreferencesSlotHasData();
bool RealPreferencesSlotHasData();
bool RectPreferencesSlotHasData();
bool RawPreferencesSlotHasData();
bool ReadFlagPreferencesSlot();
bool ReadWordPreferencesSlot();
bool ReadLongPreferencesSlot();
bool ReadRealPreferencesSlot();
bool ReadRectPreferencesSlot();
bool ReadRawPreferencesSlot();
bool DefaultFlagPreferencesSlot();
bool DefaultWordPreferencesSlot();
bool DefaultLongPreferencesSlot();
bool DefaultRealPreferencesSlot();
bool DefaultRectPreferencesSlot();
bool DefaultRawPreferencesSlot();

}  // namespace korvel
