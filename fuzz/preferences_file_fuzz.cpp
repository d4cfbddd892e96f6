// The preferences file "KVPref": the input is the file that start-up finds.
//
// Damaged or unknown content never stops the program and is no error to report; the
// tables hold no more than their capacity; what was read is written back at shut-down as
// it was read, so that reading the written file gives the same settings and writing them
// again gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/preferences_file.h"
#include "foundation/preferences_record.h"
#include "foundation/preferences_store.h"
#include "platform/text_styles.h"
#include "testing/fuzz_support.h"

namespace korvel {
namespace {

std::string folder;

// The file is the scratch folder's, not the preferences folder of start-up.
void UseFuzzPreferencesFolder() {
  folder = FuzzFolder();
  SetPreferencesFolder(folder);
}

template <typename Entry, size_t Capacity>
void Append(std::vector<uint8_t>* out, const std::array<Entry, Capacity>& table, int32_t count) {
  Promise(count >= 0 && static_cast<size_t>(count) <= Capacity,
          "a table holds no more entries than its capacity");
  const auto* bytes = reinterpret_cast<const uint8_t*>(table.data());
  out->insert(out->end(), bytes, bytes + sizeof(Entry) * static_cast<size_t>(count));
  out->push_back(static_cast<uint8_t>(count));
}

// Everything the file sets, as bytes: the valid entries of each table, the raw block, the
// record's options and the text styles.
std::vector<uint8_t> Settings() {
  const PreferenceTables& t = GetPreferenceTables();
  std::vector<uint8_t> out;
  Append(&out, t.flags, t.flagCount);
  Append(&out, t.words, t.wordCount);
  Append(&out, t.longs, t.longCount);
  Append(&out, t.reals, t.realCount);
  Append(&out, t.rects, t.rectCount);
  Promise(t.rawBlock == kNoMemHandle || IsLiveMemHandle(t.rawBlock), "the raw block is live");
  std::span<uint8_t> raw = MemHandleBytes(t.rawBlock);
  out.push_back(t.rawBlock == kNoMemHandle ? 0 : 1);
  out.insert(out.end(), raw.begin(), raw.end());
  PreferencesRecord record{};
  FillPreferencesRecord(&record);
  out.insert(out.end(), record.begin(), record.end());
  const TextStyleTable& styles = GetTextStyleTable();
  Append(&out, styles.entries, styles.count);
  return out;
}

std::vector<uint8_t> FileBytes() {
  std::ifstream in(PreferencesFilePath(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Start-up's part: the settings at their defaults, then the file.
void StartAgain() {
  DefaultRawPreferencesSlot();
  ResetPreferences();
  ResetTextStyles();
  SetPreferencesFolder(folder);
  const int16_t order = GetStreamState().byteOrder;
  LoadPreferences();
  Promise(!ErrorPending(), "a damaged preferences file is no error to report");
  Promise(GetStreamState().byteOrder == order, "reading the file leaves the byte order as it was");
}

void CheckInput(std::span<const uint8_t> input) {
  WriteFuzzFile("KVPref", input);
  StartAgain();
  const std::vector<uint8_t> read = Settings();

  WritePreferencesFile(WritePreferencesStream);
  Promise(!ErrorPending(), "the settings are written without an error");
  const std::vector<uint8_t> written = FileBytes();
  StartAgain();
  Promise(Settings() == read, "the written file reads back as the settings that were read");
  WritePreferencesFile(WritePreferencesStream);
  Promise(FileBytes() == written, "the settings read back are written as the same bytes");

  DefaultRawPreferencesSlot();
  ResetPreferences();
  ResetTextStyles();
  SetPreferencesFolder(folder);
}

}  // namespace
}  // namespace korvel

KORVEL_FUZZ_TARGET(None, korvel::UseFuzzPreferencesFolder, 0)
