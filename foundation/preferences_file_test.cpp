/*
 * Checks that preferences survive the way to the file and back, and that damaged, old or foreign
 * files do no harm. The file tests put bytes in a temporary folder, call LoadPreferences and look
 * at the tables, the record's options and the text styles; the writing tests go on to
 * SavePreferences and examine the result. These settings belong to the process, not to a test
 * object, so tests that load more than once reset them in between, often through StartAgain. The
 * last test checks the choice of folder without any file.
 */
#include "foundation/preferences_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/preferences_record.h"
#include "foundation/preferences_store.h"
#include "os/system.h"
#include "platform/text_styles.h"

namespace korvel {
namespace {

using Bytes = std::vector<uint8_t>;

// A file that is missing gives an empty vector, so a save that wrote nothing shows up as a
// difference from the fixture.
Bytes ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWhole(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Made with Python's struct: testdata/preferences/make_kvpref_fixtures.py.
Bytes Fixture(const std::string& name) {
  // Without the variable the path is relative to the current folder, so the tests then have to run
  // from the source root.
  const char* root = std::getenv("KORVEL_SOURCE_DIR");
  std::string path = std::string(root != nullptr ? root : ".") + "/testdata/preferences/" + name;
  Bytes bytes = ReadWhole(path);
  // A fixture that was not found fails here with its path; otherwise comparing two empty vectors
  // could pass.
  EXPECT_FALSE(bytes.empty()) << path;
  return bytes;
}

// Each test has a folder of its own for the file.
class PreferencesFile : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = os::TemporaryFolder() + "korvel-prefs-XXXXXX";
    // mkdtemp puts the real name over the six X's in its argument, so it needs a writable buffer
    // that ends with a zero byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    // The final slash is needed because the file name is appended directly to the folder.
    folder_ = std::string(name.data()) + "/";
    SetPreferencesFolder(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string FilePath() const { return folder_ + "KVPref"; }
  void PutFile(const Bytes& bytes) const { WriteWhole(FilePath(), bytes); }
  Bytes WrittenFile() const { return ReadWhole(FilePath()); }
  // A fresh start-up that reads the file of this folder.
  void StartAgain() const {
    ResetPreferences();
    ResetTextStyles();
    ResetHandleTable();
    // Set before the load, so that LoadPreferences does not turn to the environment or the
    // system's folders.
    SetPreferencesFolder(folder_);
    LoadPreferences();
  }

  std::string folder_;
};

const PreferenceTables& Tables() { return GetPreferenceTables(); }

// Shared by the first read of the settings fixture and by the read of what was saved from it, so
// both are held to the same values.
void ExpectSettingsFixtureValues() {
  const PreferenceTables& t = Tables();
  EXPECT_EQ(GetPreferenceOptions().selectedTool, 2);
  EXPECT_EQ(GetPreferenceOptions().rotationSensitivity, 117342);
  ASSERT_EQ(GetTextStyleTable().count, 3);
  const TextStyleEntry& style = GetTextStyleTable().entries[0];
  EXPECT_EQ(style.font, 4);
  EXPECT_EQ(style.reserved, 7);
  EXPECT_EQ(style.bold, 1);
  EXPECT_EQ(style.size, 14);
  EXPECT_EQ(style.red, 0x1234);
  EXPECT_EQ(style.green, 0x5678);
  EXPECT_EQ(style.blue, 0x9ABC);
  EXPECT_EQ(GetTextStyleTable().entries[2].font, 21);
  EXPECT_EQ(GetTextStyleTable().entries[2].red, 65535);
  ASSERT_EQ(t.flagCount, 40);
  for (int16_t i = 0; i < 40; ++i) {
    EXPECT_EQ(t.flags[static_cast<size_t>(i)], (i == 1 || i == 2 || i == 3 || i == 39) ? 1 : 0)
        << i;
  }
  EXPECT_EQ(t.wordCount, 6);
  EXPECT_EQ(t.words[1], 12);
  EXPECT_EQ(t.words[5], 2);
  EXPECT_EQ(t.realCount, 8);
  // Compared exactly: a double is stored whole, so even 33.3 comes back bit for bit.
  EXPECT_EQ(t.reals[3], 33.3);
  EXPECT_EQ(t.reals[7], -1e300);
  EXPECT_EQ(t.rectCount, 8);
  EXPECT_EQ(t.rects[3], (PixelRect{3, -3, 103, 206}));
  // The two ends of the signed 16-bit range, which a wrong width or sign would spoil.
  EXPECT_EQ(t.rects[7], (PixelRect{-32768, 32767, 0, 1}));
  EXPECT_EQ(t.longCount, 2);
  EXPECT_EQ(t.longs[0], -5);
  EXPECT_EQ(t.longs[1], 2147483647);
  std::span<uint8_t> raw = MemHandleBytes(t.rawBlock);
  // The block starts with a zero byte, so its length must come from the stored size and not from a
  // terminator.
  EXPECT_EQ(Bytes(raw.begin(), raw.end()), (Bytes{0x00, 0x01, 'K', 'V', 0xFF}));
}

TEST_F(PreferencesFile, WithoutAFileEverythingTakesItsDefaultsAndTheFileIsWritten) {
  LoadPreferences();
  EXPECT_TRUE(GetFlagPreference(69));
  EXPECT_EQ(GetWordPreference(1), 8);
  EXPECT_EQ(GetPreferenceOptions().selectedTool, 4);
  EXPECT_FALSE(ErrorPending());
  ResetPreferences();  // nothing asked for: only the record is written
  SetPreferencesFolder(folder_);
  LoadPreferences();
  // With no file to read, the mark that LoadPreferences sets beforehand stays, and that makes the
  // save below write.
  EXPECT_TRUE(Tables().changed);
  SavePreferences();
  EXPECT_EQ(WrittenFile(), Fixture("defaults.kvpref"));
  EXPECT_FALSE(Tables().changed);
}

TEST_F(PreferencesFile, TheSettingsFixtureReadsToItsValuesAndBackAgain) {
  PutFile(Fixture("settings.kvpref"));
  LoadPreferences();
  ExpectSettingsFixtureValues();
  // The header of the fixture is in the current form, so the load clears the mark.
  EXPECT_FALSE(Tables().changed);
  EXPECT_FALSE(ErrorPending());

  // Needed because SavePreferences does nothing while the tables count as unchanged.
  MarkPreferencesChanged();
  SavePreferences();
  Bytes written = WrittenFile();
  Bytes fixture = Fixture("settings.kvpref");
  // Slots 1-7 are written as the fixture has them; slot 0 gets its constants back.
  constexpr size_t kAfterRecord = 8 + 4 + 4 + 280;
  // kAfterRecord is 296: 8 bytes of header, 4 of slot number, 4 of length and 280 of record. The
  // sizes are asserted first, so that std::equal stays inside both vectors.
  ASSERT_EQ(written.size(), fixture.size());
  EXPECT_TRUE(
      std::equal(written.begin() + kAfterRecord, written.end(), fixture.begin() + kAfterRecord));
  // Loads the file just written, so the writer's slot 0, left out of the byte comparison, is
  // checked by its values.
  StartAgain();
  ExpectSettingsFixtureValues();
  EXPECT_TRUE(GetFlagPreference(50));  // not in the file: its default
}

// The text styles' slot is read and written by its owner's routines; with none filled in,
// the reading ends at that slot, as at a slot this program lacks.
TEST_F(PreferencesFile, ASlotWithoutItsOwnersRoutinesEndsTheReading) {
  // Relies on the text styles' routines having been filled in before the test starts.
  EXPECT_EQ(PreferenceSlotReader(kTextStylesSlot), ReadTextStylesSlot);
  EXPECT_EQ(PreferenceSlotHasData(kFlagsSlot), FlagPreferencesSlotHasData);
  ResetPreferenceSlotTables();
  for (PreferenceSlotRoutine routine :
       {PreferenceSlotReader(kTextStylesSlot), PreferenceSlotWriter(kTextStylesSlot),
        PreferenceSlotHasData(kTextStylesSlot), PreferenceSlotDefault(kTextStylesSlot)}) {
    EXPECT_EQ(routine, NoPreferenceSlot);
  }
  // The reset empties the rows filled from above; the flags have their routines in kSlots and keep
  // them.
  EXPECT_EQ(PreferenceSlotHasData(kFlagsSlot), FlagPreferencesSlotHasData);
  PutFile(Fixture("settings.kvpref"));
  // Slot 0 is read, then the routine for slot 1 answers false and the loop ends before the flags.
  LoadPreferences();
  EXPECT_EQ(GetPreferenceOptions().selectedTool, 2);  // slot 0, before it
  EXPECT_EQ(GetTextStyleTable().count, 0);
  EXPECT_EQ(Tables().flagCount, 0);  // slot 2, after it
  EXPECT_FALSE(ErrorPending());
}

TEST_F(PreferencesFile, WhatKorvelWritesReadsBackToTheSameSettings) {
  LoadPreferences();
  SetFlagPreference(30, true);
  SetWordPreference(5, 2);
  SetLongPreference(3, -77);
  double real = 0.125;
  SetRealPreference(7, &real);
  PixelRect rect{10, 20, 300, 400};
  SetRectPreference(7, &rect);
  // These two options are changed without a setter. They are saved all the same, because a load
  // without a file left the tables marked as changed.
  MutablePreferenceOptions().clusterLinkage = 1;
  MutablePreferenceOptions().returnKeyAction = 1;
  // Entry 2 is fetched before it is changed, and after the restart the table is expected to hold
  // three entries, 0 to 2.
  TextStyleEntry style;
  GetTextStyleEntry(2, &style);
  MutableTextStyleTable().entries[2].bold = 1;
  SavePreferences();
  StartAgain();
  EXPECT_TRUE(GetFlagPreference(30));
  EXPECT_EQ(GetWordPreference(5), 2);
  EXPECT_EQ(GetLongPreference(3), -77);
  GetRealPreference(7, &real);
  EXPECT_EQ(real, 0.125);
  GetRectPreference(7, &rect);
  EXPECT_EQ(rect, (PixelRect{10, 20, 300, 400}));
  EXPECT_EQ(GetPreferenceOptions().clusterLinkage, 1);
  EXPECT_EQ(GetPreferenceOptions().returnKeyAction, 1);
  EXPECT_EQ(GetTextStyleTable().count, 3);
  EXPECT_EQ(GetTextStyleTable().entries[2].bold, 1);
  EXPECT_FALSE(Tables().changed);
}

TEST_F(PreferencesFile, AnOld4018FileIsReadAndRewrittenInTheCurrentForm) {
  PutFile(Fixture("old4018.kvpref"));
  LoadPreferences();
  EXPECT_EQ(GetPreferenceOptions().selectedTool, 7);
  EXPECT_EQ(Tables().wordCount, 2);
  EXPECT_EQ(GetWordPreference(1), 16);
  // The load does not clear the mark for version 4018, so the save below writes without a call of
  // MarkPreferencesChanged.
  EXPECT_TRUE(Tables().changed);
  SavePreferences();
  Bytes written = WrittenFile();
  ASSERT_GE(written.size(), 8u);
  // 0x0FB3 is 4019, and the second word is the byte-order word 1, which the old form does not
  // have.
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 8),
            (Bytes{0x00, 0x00, 0x0F, 0xB3, 0x00, 0x00, 0x00, 0x01}));
}

TEST_F(PreferencesFile, AZeroByteOrderWordMeansABigEndianBody) {
  PutFile(Fixture("bigendian.kvpref"));
  LoadPreferences();
  const PreferenceTables& t = Tables();
  EXPECT_EQ(GetPreferenceOptions().selectedTool, 4);  // the record is skipped: defaults
  // The skipped record still counts as read, because its reader returns the result of the default
  // routine. Had it answered false, none of the slots below would have been read.
  EXPECT_TRUE(t.slotRead[0]);
  ASSERT_EQ(GetTextStyleTable().count, 2);
  EXPECT_EQ(GetTextStyleTable().entries[0].font, 5);
  EXPECT_EQ(GetTextStyleTable().entries[0].size, 11);
  EXPECT_EQ(GetTextStyleTable().entries[0].blue, 3);
  EXPECT_EQ(t.flagCount, 3);
  EXPECT_EQ(t.flags[2], 1);
  EXPECT_EQ(t.wordCount, 3);
  // The two bytes differ, so a read in the wrong order would give 0x0201.
  EXPECT_EQ(t.words[0], 0x0102);
  // Passes through a signed word as -1 on its way to the table.
  EXPECT_EQ(t.words[2], 65535);
  EXPECT_EQ(t.realCount, 2);
  EXPECT_EQ(t.reals[0], 1.5);
  EXPECT_EQ(t.reals[1], -0.25);
  EXPECT_EQ(t.rectCount, 1);
  EXPECT_EQ(t.rects[0], (PixelRect{1, 2, 3, 4}));
  EXPECT_EQ(t.longCount, 1);
  EXPECT_EQ(t.longs[0], 0x01020304);
  // A big-endian file is not in the form that is written, so the mark stays and the next save
  // replaces it.
  EXPECT_TRUE(t.changed);
}

TEST_F(PreferencesFile, AFlagsCountOf97StopsTheReading) {
  // In this fixture the words come before the flags and the longs after them. The reader takes
  // slots in the order of the file, so the words survive and the longs do not.
  PutFile(Fixture("flags97.kvpref"));
  LoadPreferences();
  EXPECT_EQ(Tables().wordCount, 1);  // read before the damaged slot
  EXPECT_EQ(GetWordPreference(0), 5);
  // ReadTable changes neither the table nor its count when it fails, and the flags then take their
  // defaults.
  EXPECT_EQ(Tables().flagCount, 0);
  EXPECT_TRUE(GetFlagPreference(0));
  EXPECT_EQ(Tables().longCount, 0);  // after it: not read
  EXPECT_EQ(GetLongPreference(0), 50);
  EXPECT_FALSE(Tables().slotRead[2]);
  EXPECT_FALSE(Tables().slotRead[6]);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(PreferencesFile, ARecordLengthOf279EndsTheReading) {
  PutFile(Fixture("length279.kvpref"));
  LoadPreferences();
  // One byte too few is enough: the reader wants the exact record size and does not try to find
  // the next slot after a wrong one.
  EXPECT_FALSE(Tables().slotRead[0]);
  EXPECT_EQ(GetPreferenceOptions().selectedTool, 4);
  EXPECT_EQ(Tables().wordCount, 0);
  EXPECT_EQ(GetWordPreference(0), 0);
}

TEST_F(PreferencesFile, HeaderAndEndMarkerAloneGiveDefaultsAndNoChange) {
  // Three words: version 4019, byte-order word 1 and the end marker -1, which SlotOf refuses at
  // once. The header alone clears the mark, though no slot was read.
  PutFile({0x00, 0x00, 0x0F, 0xB3, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF});
  LoadPreferences();
  EXPECT_FALSE(Tables().changed);
  EXPECT_EQ(GetPreferenceOptions().rotationSensitivity, 32000);
  EXPECT_EQ(GetLongPreference(0), 50);
}

TEST_F(PreferencesFile, OtherVersionsAndNegativeByteOrderWordsAreNotRead) {
  const Bytes cases[] = {
      {0x00, 0x00, 0x0F, 0xB1},                          // 4017
      {0x00, 0x00, 0x0F, 0xB4, 0x00, 0x00, 0x00, 0x01},  // 4020
      {0x00, 0x00, 0x0F, 0xB3, 0xFF, 0xFF, 0xFF, 0xFE},  // byte-order word -2
      {0x00, 0x00, 0x0F, 0xB3, 0x00, 0x00},              // the word cut short
      {},
  };
  for (const Bytes& file : cases) {
    PutFile(file);
    // Each case starts from reset settings, so that marks left by one case cannot hide a mistake
    // in the next.
    StartAgain();
    EXPECT_TRUE(Tables().changed);
    EXPECT_FALSE(ErrorPending());
    // The reading stops before the first slot in all five cases: at the version for 4017, 4020 and
    // the empty file, at the byte-order word for the other two.
    for (bool read : Tables().slotRead) EXPECT_FALSE(read);
  }
}

// Every prefix of the settings fixture: a slot counts only when it was read whole, and
// nothing is reported.
TEST_F(PreferencesFile, ATruncatedFileKeepsWhatWasReadWholeAndDefaultsTheRest) {
  Bytes fixture = Fixture("settings.kvpref");
  // Runs from the empty file to one byte short of the whole; the whole file has its own test.
  for (size_t length = 0; length < fixture.size(); ++length) {
    PutFile(Bytes(fixture.begin(), fixture.begin() + static_cast<std::ptrdiff_t>(length)));
    StartAgain();
    ASSERT_FALSE(ErrorPending()) << length;
    const PreferenceTables& t = Tables();
    // Zero or the full count, nothing between: ReadTable checks that all entries are there before
    // it takes the first.
    EXPECT_TRUE(t.flagCount == 0 || t.flagCount == 40) << length;
    EXPECT_TRUE(t.wordCount == 0 || t.wordCount == 6) << length;
    EXPECT_TRUE(t.realCount == 0 || t.realCount == 8) << length;
    EXPECT_TRUE(t.rectCount == 0 || t.rectCount == 8) << length;
    EXPECT_TRUE(t.longCount == 0 || t.longCount == 2) << length;
    EXPECT_TRUE(GetTextStyleTable().count == 0 || GetTextStyleTable().count == 3) << length;
    // The block and its mark have to appear together. A block without a mark would be freed by the
    // default routine, and a mark without a block would claim data that is not there.
    EXPECT_EQ(t.rawBlock == kNoMemHandle, !t.slotRead[7]) << length;
    int16_t tool = GetPreferenceOptions().selectedTool;
    // 2 is the fixture's value and 4 the default, so the tool shows whether the record was
    // applied.
    EXPECT_EQ(tool, t.slotRead[0] ? 2 : 4) << length;
    // Only a whole header of the current form counts as written in the current form.
    EXPECT_EQ(t.changed, length < 8) << length;
  }
}

// Every byte of the settings fixture replaced by 0xFF and by 0x80 in turn.
TEST_F(PreferencesFile, ADamagedFileNeverReadsPastItsEndOrTheTables) {
  Bytes fixture = Fixture("settings.kvpref");
  for (size_t at = 0; at < fixture.size(); ++at) {
    // Both values set the top bit. A count of 6 is stored as 06 00 00 00; with 0x80 in its last
    // byte it reads as a negative number and is refused.
    for (uint8_t damage : {uint8_t{0xFF}, uint8_t{0x80}}) {
      // A fresh copy each time, so one byte at most differs from the fixture.
      Bytes damaged = fixture;
      damaged[at] = damage;
      PutFile(damaged);
      StartAgain();
      ASSERT_FALSE(ErrorPending()) << at;
      const PreferenceTables& t = Tables();
      EXPECT_LE(t.flagCount, kFlagPreferenceCount);
      EXPECT_LE(t.wordCount, kWordPreferenceCount);
      EXPECT_LE(GetTextStyleTable().count, kTextStyleCount);
      // The stored size is checked against the bytes left before the allocation, so the block
      // cannot be larger than the file it came from.
      EXPECT_LE(MemHandleSize(t.rawBlock), static_cast<int32_t>(fixture.size()));
    }
  }
}

TEST_F(PreferencesFile, ALongerOldFileIsReplacedByExactlyTheNewBytes) {
  // The first four bytes make a version far above 4019, so nothing is read and the mark for the
  // save stays set.
  PutFile(Bytes(10000, 0x5A));
  LoadPreferences();
  ResetPreferences();
  SetPreferencesFolder(folder_);
  LoadPreferences();
  SavePreferences();
  // The whole file is compared, so a tail left from the 10000 old bytes would show.
  EXPECT_EQ(WrittenFile(), Fixture("defaults.kvpref"));
  // No new file is left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_)) ++files;
  EXPECT_EQ(files, 1);
}

// A write that fails part way (here the file-size limit) leaves the old file as it was.
TEST_F(PreferencesFile, AFailedWriteKeepsTheOldFile) {
  Bytes old = Fixture("settings.kvpref");
  PutFile(old);
  LoadPreferences();
  MarkPreferencesChanged();
  struct sigaction ignore {};
  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
  // error that the program can handle.
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  rlimit small = limit;
  // 100 bytes hold the header and part of the 280-byte record, so the write breaks off in slot 0.
  // The soft limit alone is lowered, which lets the test raise it again afterwards.
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  SavePreferences();
  // Limit and signal handling go back before the checks, since both hold for the whole process and
  // would affect whatever is written next.
  setrlimit(RLIMIT_FSIZE, &limit);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_TRUE(ErrorPending());  // the write failure is reported
  EXPECT_EQ(WrittenFile(), old);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_)) ++files;
  // One file means that the half-written new one was removed.
  EXPECT_EQ(files, 1);
  // The settings are not yet on disk, so a later save has to try again.
  EXPECT_TRUE(Tables().changed);
}

TEST_F(PreferencesFile, AFolderThatCannotBeMadeIsSkippedSilently) {
  // Folders cannot be made under /proc, so the save gives up before it creates a file, and the
  // load finds nothing to read.
  SetPreferencesFolder("/proc/korvel-no-such-folder/");
  LoadPreferences();
  SavePreferences();
  EXPECT_FALSE(ErrorPending());
}

TEST_F(PreferencesFile, TheConfigurationFolderIsMadeWhenMissing) {
  // Two levels are missing, config and korvel, so the parent has to be made as well.
  std::string nested = folder_ + "config/korvel/";
  SetPreferencesFolder(nested);
  LoadPreferences();
  SavePreferences();
  EXPECT_EQ(ReadWhole(nested + "KVPref"), Fixture("defaults.kvpref"));
}

TEST(PreferencesFolder, TheProgramFolderUnlessItIsNotWritable) {
  EXPECT_EQ(ChoosePreferencesFolder("/opt/korvel/", true, "/home/u/.config/"), "/opt/korvel/");
  EXPECT_EQ(ChoosePreferencesFolder("/opt/korvel/", false, "/home/u/.config/"),
            "/home/u/.config/korvel/");
  // With no folder to use, the path stays empty and preferences are neither read nor written.
  EXPECT_EQ(ChoosePreferencesFolder("/opt/korvel/", false, ""), "");
  setenv("XDG_CONFIG_HOME", "/x/conf", 1);
  // The slash is added here, and ChoosePreferencesFolder depends on it when it appends its own
  // folder name.
  EXPECT_EQ(os::UserConfigFolder(), "/x/conf/");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(os::UserConfigFolder(), "/home/someone/.config/");
  unsetenv("XDG_CONFIG_HOME");
  // An unset variable leads to the same folder as the relative one above.
  EXPECT_EQ(os::UserConfigFolder(), "/home/someone/.config/");
}

}  // namespace
}  // namespace korvel
