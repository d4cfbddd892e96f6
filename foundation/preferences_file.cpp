/*
 * Loads and saves the preference tables as a stream of numbered slots. Loading chooses a folder if
 * none is set and runs ReadPreferencesStream over the file: it checks the header, sets the byte
 * order and dispatches one slot after another through kSlots or the tables filled from above.
 * Slots that were not read whole then get their defaults. Saving dispatches the same way, in slot
 * order, into a new file that takes the old one's place. The steps share the stream's byte order,
 * the folder kept here, and the changed and slotRead marks of the preference tables.
 */
#include "foundation/preferences_file.h"

#include <array>
#include <cstring>

#include "foundation/byte_streams.h"
#include "foundation/file_replace.h"
#include "foundation/file_system.h"
#include "foundation/handles.h"
#include "foundation/preferences_record.h"
#include "foundation/preferences_store.h"
#include "foundation/task_levels.h"
#include "os/system.h"

namespace korvel {

namespace {

PreferencesFileState state;
PreferenceSlotTables aboveSlots;

// A read that would pass the end of the file ends the list quietly: a damaged or
// truncated file is no error to report.
bool BytesLeft(int64_t count) { return count >= 0 && StreamBytesLeft() >= count; }

// The length test comes first, so that a short file gives a plain false before the stream routine
// is asked for bytes that are not there.
bool ReadLong(int32_t* out) { return BytesLeft(4) && ReadStreamLongUnaligned(out); }

// On failure *count keeps its value. A stored count equal to the capacity still passes.
bool ReadCount(int32_t capacity, int32_t* count) {
  int32_t stored = 0;
  if (!ReadLong(&stored)) return false;
  // The count is unsigned: a negative one is a huge one.
  if (stored < 0 || stored > capacity) return false;
  *count = stored;
  return true;
}

// Puts the high byte first whatever the stream's byte order is, because a reader needs the header
// before it knows the order of the body. 4019 is 0x0FB3 and goes out as 00 00 0F B3.
bool WriteBigEndianLong(int32_t value) {
  std::array<uint8_t, 4> bytes{};
  uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (24 - 8 * i));
  return WriteStreamRaw(bytes);
}

// Reads a table's slot into a copy, so that the table changes only when the slot was read
// whole.
template <typename Entry, size_t Capacity>
bool ReadTable(std::array<Entry, Capacity>* table, int32_t* count, int32_t entryBytes,
               bool (*readOne)(Entry*)) {
  int32_t stored = 0;
  if (!ReadCount(static_cast<int32_t>(Capacity), &stored)) return false;
  // The whole table is measured before one entry is read: 3 rectangles of 8 bytes need 24 bytes
  // left. The product is taken in 64 bits so that it cannot overflow.
  if (!BytesLeft(static_cast<int64_t>(stored) * entryBytes)) return false;
  // Starting from the current table keeps the values of the entries past the stored count.
  std::array<Entry, Capacity> entries = *table;
  for (int32_t i = 0; i < stored; ++i) {
    if (!readOne(&entries[static_cast<size_t>(i)])) return false;
  }
  *table = entries;
  *count = stored;
  return true;
}

// The count goes out first, because ReadTable needs it to work out how many bytes the entries
// take.
template <typename Entry, size_t Capacity>
bool WriteTable(const std::array<Entry, Capacity>& table, int32_t count,
                bool (*writeOne)(const Entry&)) {
  if (!WriteStreamLongUnaligned(count)) return false;
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(Capacity); ++i) {
    if (!writeOne(table[static_cast<size_t>(i)])) return false;
  }
  return true;
}

bool ReadFlag(uint8_t* out) { return ReadStreamRaw({out, 1}); }
bool WriteFlag(const uint8_t& flag) { return WriteStreamRaw({&flag, 1}); }
bool ReadLongEntry(int32_t* out) { return ReadStreamLongUnaligned(out); }
bool WriteLongEntry(const int32_t& value) { return WriteStreamLongUnaligned(value); }
bool ReadReal(double* out) { return ReadStreamDoubleUnaligned(out); }
bool WriteReal(const double& value) { return WriteStreamDoubleUnaligned(value); }

// The stream routine deals in signed words, so the bits pass through an int16_t: 65535 arrives as
// -1 and the cast turns it back into 65535.
bool ReadWord(uint16_t* out) {
  int16_t value = 0;
  bool ok = ReadStreamWordUnaligned(&value);
  *out = static_cast<uint16_t>(value);
  return ok;
}

bool WriteWord(const uint16_t& value) {
  return WriteStreamWordUnaligned(static_cast<int16_t>(value));
}

// The order top, left, bottom, right is that of the file, and WriteRect has to keep the same one.
// The && chain reads left to right and stops at the first word that fails.
bool ReadRect(PixelRect* out) {
  return ReadStreamWordUnaligned(&out->top) && ReadStreamWordUnaligned(&out->left) &&
         ReadStreamWordUnaligned(&out->bottom) && ReadStreamWordUnaligned(&out->right);
}

bool WriteRect(const PixelRect& rect) {
  return WriteStreamWordUnaligned(rect.top) && WriteStreamWordUnaligned(rect.left) &&
         WriteStreamWordUnaligned(rect.bottom) && WriteStreamWordUnaligned(rect.right);
}

// One row of kSlots. A null member sends OwnOrAbove to the table that the slot's owner fills.
struct SlotRoutines {
  PreferenceSlotRoutine reader;
  PreferenceSlotRoutine writer;
  PreferenceSlotRoutine hasData;
  PreferenceSlotRoutine defaults;
};

// The record has no count that could be zero, so slot 0 goes into every file that is written.
bool RecordHasData() { return true; }

// A row's index is the slot number in the file, so the rows must follow PreferenceSlot: the flags
// come third because kFlagsSlot is 2. Moving a row would send the data of existing files to the
// wrong reader.
const std::array<SlotRoutines, kPreferenceSlotCount> kSlots = {{
    {ReadPreferencesRecord, WritePreferencesRecord, RecordHasData, DefaultPreferencesRecordOptions},
    {nullptr, nullptr, nullptr, nullptr},  // the text styles, from the table
    {ReadFlagPreferencesSlot, WriteFlagPreferencesSlot, FlagPreferencesSlotHasData,
     DefaultFlagPreferencesSlot},
    {ReadWordPreferencesSlot, WriteWordPreferencesSlot, WordPreferencesSlotHasData,
     DefaultWordPreferencesSlot},
    {ReadRealPreferencesSlot, WriteRealPreferencesSlot, RealPreferencesSlotHasData,
     DefaultRealPreferencesSlot},
    {ReadRectPreferencesSlot, WriteRectPreferencesSlot, RectPreferencesSlotHasData,
     DefaultRectPreferencesSlot},
    {ReadLongPreferencesSlot, WriteLongPreferencesSlot, LongPreferencesSlotHasData,
     DefaultLongPreferencesSlot},
    {ReadRawPreferencesSlot, WriteRawPreferencesSlot, RawPreferencesSlotHasData,
     DefaultRawPreferencesSlot},
}};

// Null tells ReadPreferenceSlot to stop; -1, the end marker, falls below the range and so needs no
// test of its own.
const SlotRoutines* SlotOf(int32_t slot) {
  if (slot < 0 || slot >= kPreferenceSlotCount) return nullptr;
  return &kSlots[static_cast<size_t>(slot)];
}

// A slot's own routine, or, for a slot kept above, its owner's from the table.
PreferenceSlotRoutine OwnOrAbove(int32_t slot, PreferenceSlotRoutine SlotRoutines::*routine,
                                 const PreferenceSlotTable& above) {
  const SlotRoutines* routines = SlotOf(slot);
  // A number out of range gets a routine too, not null, so that the result can go straight to
  // CallRoutine.
  if (routines == nullptr) return NoPreferenceSlot;
  const PreferenceSlotRoutine own = routines->*routine;
  return own != nullptr ? own : above.Lookup(slot);
}

}  // namespace

const PreferencesFileState& GetPreferencesFileState() { return state; }
// Forgets the folder, so the next LoadPreferences chooses one again.
void ResetPreferencesFile() { state = PreferencesFileState{}; }

// Owners fill their rows through this reference. A row for a slot that has its own routines in
// kSlots is not looked up.
PreferenceSlotTables& PreferenceSlotRoutines() { return aboveSlots; }
void ResetPreferenceSlotTables() { aboveSlots = PreferenceSlotTables{}; }

// configFolder must end with a slash, since the name is appended as it is: "/home/u/.config/"
// gives "/home/u/.config/korvel/".
std::string ChoosePreferencesFolder(const std::string& programFolder, bool programFolderWritable,
                                    const std::string& configFolder) {
  if (programFolderWritable) return programFolder;
  if (configFolder.empty()) return {};
  return configFolder + "korvel/";
}

void SetPreferencesFolder(const std::string& folder) { state.folder = folder; }

// An empty path means that no folder is known; reading and writing both give up on it.
std::string PreferencesFilePath() {
  if (state.folder.empty()) return {};
  return state.folder + kPreferencesFileName;
}

bool OpenPreferencesFile(FileHandle* file) {
  std::string path = PreferencesFilePath();
  if (path.empty() || !FileExists(path)) return false;
  return OpenFileForReading(path, file);
}

void ReadPreferencesFile(void (*reader)(int32_t)) {
  FileHandle file = kNoFile;
  if (!OpenPreferencesFile(&file)) return;
  // The 0 is passed on to the reader, and ReadPreferencesStream ignores it.
  RunReaderOnFile(int32_t{0}, reader, file);
  CloseFileHandle(file);
}

bool WritePreferencesFile(void (*writer)(bool*)) {
  std::string path = PreferencesFilePath();
  if (path.empty() || !MakeFolderQuietly(state.folder)) return false;
  FileHandle file = kNoFile;
  std::string newPath;
  if (!CreateFileBesideQuietly(path, &file, &newPath)) return false;
  bool ok = true;
  // The order matters. The writer stores its own result in ok while it runs, so ok is tested after
  // RunWriterOnFile returns. The file mode and the flush follow when all bytes were written, and
  // the flush comes before the replacement, so that the old file is not given up for data that has
  // not reached the disk.
  ok = RunWriterOnFile(&ok, writer, file) && ok && SetReplacementMode(file, path) && SyncFile(file);
  CloseFileHandle(file);
  if (ok && ReplaceFileWith(newPath, path)) return true;
  // Reached when the writing failed and also when the replacement failed; either way the
  // unfinished file goes and the old one stays.
  RemoveFileQuietly(newPath);
  return false;
}

void LoadPreferences() {
  // A folder set beforehand wins, then the one from the environment, then the choice between the
  // system's folders.
  if (state.folder.empty()) {
    std::string program = os::ProgramFolder();
    std::string folder = os::PreferencesFolderFromEnvironment();
    if (folder.empty()) {
      folder =
          ChoosePreferencesFolder(program, os::IsWritableFolder(program), os::UserConfigFolder());
    }
    SetPreferencesFolder(folder);
  }
  // ReadPreferencesStream leaves the stream in the byte order of the file's body, so the caller's
  // order is kept here and put back after the read.
  int16_t savedOrder = GetStreamState().byteOrder;
  SetStreamByteOrder(kBigEndianInput);
  // Must come before the read, which clears the mark for a file that is already in the current
  // form. With a missing, old or big-endian file the mark stays, and the next save writes a
  // current one.
  MarkPreferencesChanged();
  ReadPreferencesFile(ReadPreferencesStream);
  SetStreamByteOrder(savedOrder);
  // Has to follow the read, since it goes by the slotRead marks that the read leaves.
  DefaultUnreadPreferenceSlots();
}

void SavePreferences() {
  // The tables count as unchanged only once the file that holds them is in place.
  if (GetPreferenceTables().changed && WritePreferencesFile(WritePreferencesStream)) {
    MutablePreferenceTables().changed = false;
  }
}

void ReadPreferencesStream(int32_t /*unused*/) {
  int32_t version = 0;
  if (!ReadLong(&version)) return;
  // With 4017 or 4020 no slot is read and the tables stay marked as changed.
  if (version < kOldPreferencesVersion || version > kPreferencesVersion) return;
  if (version == kOldPreferencesVersion) {
    SetStreamByteOrder(kLittleEndianInput);  // and the file is rewritten in the current form
  } else {
    int32_t order = -1;
    // A word cut short is turned into -1, so that it leaves by the same test as a negative one.
    if (!ReadLong(&order)) order = -1;
    if (order < 0) return;
    SetStreamByteOrder(order == 1 ? kLittleEndianInput : kBigEndianInput);
    // The mark is cleared on the strength of the header alone, before the slots are read. Damage
    // further on gives defaults but does not by itself cause a rewrite.
    if (order == 1) MutablePreferenceTables().changed = false;
  }
  while (ReadPreferenceSlot()) {
  }
}

// The word 1 promises a little-endian body, so the slot writers have to keep to that order.
// WritePreferencesFile looks at *ok after the run.
void WritePreferencesStream(bool* ok) {
  *ok = WriteBigEndianLong(kPreferencesVersion) && WriteBigEndianLong(1) && WritePreferenceSlots();
}

bool ReadPreferenceSlot() {
  int32_t slot = 0;
  if (!ReadLong(&slot)) return false;
  if (SlotOf(slot) == nullptr) return false;  // the end marker, or a slot this program lacks
  if (!CallRoutine(PreferenceSlotReader(slot))) return false;
  // Set after the reader succeeded, so a slot that broke off still gets its defaults. SlotOf has
  // already checked the index. A table slot that comes twice is read twice, and the later one
  // stands.
  MutablePreferenceTables().slotRead[static_cast<size_t>(slot)] = true;
  return true;
}

bool WritePreferenceSlot(int32_t slot) {
  return WriteStreamLongUnaligned(slot) && CallRoutine(PreferenceSlotWriter(slot));
}

// A slot without data leaves no trace in the file, so the next start gives it its defaults. After
// a failure the end marker is not written, and WritePreferencesFile drops the new file.
bool WritePreferenceSlots() {
  for (int32_t slot = 0; slot < kPreferenceSlotCount; ++slot) {
    if (CallRoutine(PreferenceSlotHasData(slot)) && !WritePreferenceSlot(slot)) return false;
  }
  return WriteStreamLongUnaligned(kPreferencesEndMarker);
}

// The four lookups differ in the member and the table they name. The two must belong together, or
// slot 1 would get a routine meant for another purpose.
PreferenceSlotRoutine PreferenceSlotReader(int32_t slot) {
  return OwnOrAbove(slot, &SlotRoutines::reader, aboveSlots.readers);
}
PreferenceSlotRoutine PreferenceSlotWriter(int32_t slot) {
  return OwnOrAbove(slot, &SlotRoutines::writer, aboveSlots.writers);
}
PreferenceSlotRoutine PreferenceSlotHasData(int32_t slot) {
  return OwnOrAbove(slot, &SlotRoutines::hasData, aboveSlots.hasData);
}
PreferenceSlotRoutine PreferenceSlotDefault(int32_t slot) {
  return OwnOrAbove(slot, &SlotRoutines::defaults, aboveSlots.defaults);
}

// Covers the slot where the reading broke off as well as those absent from the file. The result of
// a default routine is not used.
void DefaultUnreadPreferenceSlots() {
  for (int32_t slot = 0; slot < kPreferenceSlotCount; ++slot) {
    if (!GetPreferenceTables().slotRead[static_cast<size_t>(slot)]) {
      CallRoutine(PreferenceSlotDefault(slot));
    }
  }
}

bool ReadPreferencesRecord() {
  int32_t length = 0;
  if (!ReadLong(&length)) return false;
  if (GetStreamState().byteOrder != kLittleEndianInput) {
    // A record of the other byte order is not read: its options take their defaults.
    if (!BytesLeft(length)) return false;
    // BytesLeft has turned a negative length away, so the cast cannot make a huge number of it.
    // The skip leaves the stream at the next slot number, and the reading goes on.
    SkipStreamBytes(static_cast<uint64_t>(length));
    return DefaultPreferencesRecordOptions();
  }
  if (length != kPreferencesRecordSize || !BytesLeft(length)) return false;
  // The record is read into a local copy and its signature compared before it is applied, so a bad
  // record changes no option.
  PreferencesRecord record{};
  if (!ReadStreamRaw(record)) return false;
  int32_t signature = 0;
  // Copied out because a byte array need not be aligned for an int32_t.
  std::memcpy(&signature, record.data(), sizeof signature);
  if (signature != kPreferencesRecordSignature) return false;
  ApplyPreferencesRecord(record);
  return true;
}

bool WritePreferencesRecord() {
  PreferencesRecord record{};
  FillPreferencesRecord(&record);
  return WriteStreamLongUnaligned(kPreferencesRecordSize) && WriteStreamRaw(record);
}

bool WriteFlagPreferencesSlot() {
  const PreferenceTables& t = GetPreferenceTables();
  return WriteTable(t.flags, t.flagCount, WriteFlag);
}
bool WriteWordPreferencesSlot() {
  const PreferenceTables& t = GetPreferenceTables();
  return WriteTable(t.words, t.wordCount, WriteWord);
}
bool WriteLongPreferencesSlot() {
  const PreferenceTables& t = GetPreferenceTables();
  return WriteTable(t.longs, t.longCount, WriteLongEntry);
}
bool WriteRealPreferencesSlot() {
  const PreferenceTables& t = GetPreferenceTables();
  return WriteTable(t.reals, t.realCount, WriteReal);
}
bool WriteRectPreferencesSlot() {
  const PreferenceTables& t = GetPreferenceTables();
  return WriteTable(t.rects, t.rectCount, WriteRect);
}
bool WriteRawPreferencesSlot() {
  // WritePreferenceSlots asks RawPreferencesSlotHasData first, so it does not come here without a
  // block.
  std::span<uint8_t> bytes = MemHandleBytes(GetPreferenceTables().rawBlock);
  return WriteStreamLongUnaligned(static_cast<int32_t>(bytes.size())) && WriteStreamRaw(bytes);
}

// A count of zero keeps the table's slot out of the file.
bool FlagPreferencesSlotHasData() { return GetPreferenceTables().flagCount != 0; }
bool WordPreferencesSlotHasData() { return GetPreferenceTables().wordCount != 0; }
bool LongPreferencesSlotHasData() { return GetPreferenceTables().longCount != 0; }
bool RealPreferencesSlotHasData() { return GetPreferenceTables().realCount != 0; }
bool RectPreferencesSlotHasData() { return GetPreferenceTables().rectCount != 0; }
// Goes by the handle, not the size.
bool RawPreferencesSlotHasData() { return GetPreferenceTables().rawBlock != kNoMemHandle; }

// The number is the bytes one entry takes in the file and must match what the entry reader
// consumes: 1 for a flag, 2 for a word, 4 for a long, 8 for a real and 8 for a rectangle's four
// words.
bool ReadFlagPreferencesSlot() {
  PreferenceTables& t = MutablePreferenceTables();
  return ReadTable(&t.flags, &t.flagCount, 1, ReadFlag);
}
bool ReadWordPreferencesSlot() {
  PreferenceTables& t = MutablePreferenceTables();
  return ReadTable(&t.words, &t.wordCount, 2, ReadWord);
}
bool ReadLongPreferencesSlot() {
  PreferenceTables& t = MutablePreferenceTables();
  return ReadTable(&t.longs, &t.longCount, 4, ReadLongEntry);
}
bool ReadRealPreferencesSlot() {
  PreferenceTables& t = MutablePreferenceTables();
  return ReadTable(&t.reals, &t.realCount, 8, ReadReal);
}
bool ReadRectPreferencesSlot() {
  PreferenceTables& t = MutablePreferenceTables();
  return ReadTable(&t.rects, &t.rectCount, 8, ReadRect);
}

// The raw block is kept unread and written back as it came.
bool ReadRawPreferencesSlot() {
  int32_t size = 0;
  // Checked before the allocation, so a damaged size cannot ask for more memory than the file has
  // bytes left.
  if (!ReadLong(&size) || !BytesLeft(size)) return false;
  MemHandle block = kNoMemHandle;
  if (!AllocMemHandle(size, &block)) return false;
  if (!ReadStreamRaw(MemHandleBytes(block))) {
    FreeMemHandle(block);
    return false;
  }
  PreferenceTables& t = MutablePreferenceTables();
  // The old block is given up once the new one has been read whole; until then a failure leaves it
  // in place.
  FreeMemHandleIfAny(t.rawBlock);
  t.rawBlock = block;
  return true;
}

// Zeroing the count is enough to empty a table: the entries stay in memory, but the has-data
// routine answers false and the slot is not written.
bool DefaultFlagPreferencesSlot() {
  MutablePreferenceTables().flagCount = 0;
  return true;
}
bool DefaultWordPreferencesSlot() {
  MutablePreferenceTables().wordCount = 0;
  return true;
}
bool DefaultLongPreferencesSlot() {
  MutablePreferenceTables().longCount = 0;
  return true;
}
bool DefaultRealPreferencesSlot() {
  MutablePreferenceTables().realCount = 0;
  return true;
}
bool DefaultRectPreferencesSlot() {
  MutablePreferenceTables().rectCount = 0;
  return true;
}
bool DefaultRawPreferencesSlot() {
  PreferenceTables& t = MutablePreferenceTables();
  FreeMemHandleIfAny(t.rawBlock);
  // Without this the table would keep the handle of a freed block and a save would try to write
  // it.
  t.rawBlock = kNoMemHandle;
  return true;
}

}  // namespace korvel
