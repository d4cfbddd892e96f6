/*
 * Reads the version stamp of a datafile and decides whether the file is used as it is, offered for
 * conversion or refused. Opening a document keeps the stamp's version and byte order in the shared
 * stream state, which later file-order reads depend on, so the stamp must be read before the
 * tables behind it. A merge has its own stricter check, which takes only the current version of
 * this platform.
 */
#include "store/datafile_format.h"

#include <array>
#include <string>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/list_messages.h"
#include "foundation/string_lists.h"
#include "store/block_store.h"
#include "store/cell_space_loading.h"
#include "store/damage_flags.h"
#include "store/datafile_conversion.h"
#include "store/datafile_readers.h"
#include "store/document_events.h"
#include "store/link_table.h"
#include "store/name_table.h"
#include "store/property_table.h"
#include "store/store_passes.h"

namespace korvel {

namespace {

constexpr int16_t kFileMessageList = 38;
constexpr int16_t kGeneralMessageList = 17;
constexpr int16_t kProgramNameList = 11;
constexpr int32_t kStateBlockIdBytes = 4;

// Import refusals, items of string list 17.
constexpr int16_t kOlderImportMessage = 8;
constexpr int16_t kConvertibleImportMessage = 9;
constexpr int16_t kOtherPlatformImportMessage = 11;

constexpr int32_t kLegacyVersion24Stamp = 4000;
constexpr int32_t kLegacyVersion16Stamp = 3;
constexpr size_t kPlatformByteOffset = 12;

// The higher threshold is tested first because 4000 passes the second test too. The stamp is
// signed, so a word with its top bit set is negative and gives 0, which both version checks refuse
// as too old.
int32_t LegacyVersion(int32_t stamp) {
  if (stamp >= kLegacyVersion24Stamp) return 24;
  if (stamp >= kLegacyVersion16Stamp) return 16;
  return 0;
}

// Only while no error is pending: the Problem alert without Help, then error 701, which
// stops the read without a second alert.
void RefuseDatafile(const std::string& text) {
  if (ErrorPending()) return;
  DatafileRefusedHook().Tell(text, -1);
  PostError(kAlertAlreadyShown);
}

void RefuseImport(int16_t item) { RefuseDatafile(ListStringText(kGeneralMessageList, item)); }

}  // namespace

void ShowDatafileProblem(int16_t item) {
  CountedString title;
  CurrentDocumentTitle(&title);
  CountedString program;
  CopyListString(&program, kProgramNameList, 1);
  CountedString text;
  ComposeListMessage2(kFileMessageList, item, title, program, &text);
  const std::span<const uint8_t> chars = CountedText(text);
  RefuseDatafile(std::string(chars.begin(), chars.end()));
}

// Tag and length are read big-endian whoever wrote the file, because its byte order is known only
// from the block behind them. The outputs are set only on success.
bool ReadDatafileHeader(int32_t* version, uint8_t* platform) {
  uint32_t tag = 0;
  if (!ReadBigEndianLong(&tag)) return false;
  if (tag != kDatafileHeaderTag) {
    *version = LegacyVersion(static_cast<int32_t>(tag));
    *platform = 0;
    return true;
  }
  uint32_t length = 0;
  if (!ReadBigEndianLong(&length)) return false;
  if (length != kDatafileHeaderLength) {
    ShowDatafileProblem(kNewerDatafileMessage);
    return false;
  }
  std::array<uint8_t, kDatafileHeaderLength> block{};
  if (!ReadDatafileBytes(block)) return false;
  *platform = block[kPlatformByteOffset];
  // The version is in the writer's byte order, so the platform byte decides how it is put
  // together: 2E 00 00 00 from this platform and 00 00 00 2E from another both give 46.
  const uint32_t word = *platform == kThisPlatform
                            ? (block[0] | block[1] << 8 | block[2] << 16 | uint32_t{block[3]} << 24)
                            : (uint32_t{block[0]} << 24 | block[1] << 16 | block[2] << 8 | block[3]);
  *version = static_cast<int32_t>(word);
  return true;
}

bool CheckFileVersion() {
  std::array<uint32_t, 3> marker{};
  for (uint32_t& word : marker) {
    if (!ReadBigEndianLong(&word)) return false;
  }
  // Zero reads the same in either byte order, so these words can be tested before the header has
  // told which one applies.
  if (marker[0] != 0 || marker[1] != 0 || marker[2] != 0) {
    RefuseImport(kConvertibleImportMessage);
    return false;
  }
  int32_t version = 0;
  uint8_t platform = 0;
  if (!ReadDatafileHeader(&version, &platform)) return false;
  if (version > kCurrentDatafileVersion) {
    ShowDatafileProblem(kNewerDatafileMessage);
    return false;
  }
  if (version < kOldestConvertibleVersion) {
    RefuseImport(kOlderImportMessage);
    return false;
  }
  // Versions are settled before the platform, so version 45 from another platform gets this
  // message and not the platform one.
  if (version < kCurrentDatafileVersion) {
    RefuseImport(kConvertibleImportMessage);
    return false;
  }
  if (platform != kThisPlatform) {
    RefuseImport(kOtherPlatformImportMessage);
    return false;
  }
  // The stream state is set only after the last test, so a refusal here does not change it.
  SetCurrentDatafileVersion();
  return true;
}

bool AcceptVersion(int32_t version, uint8_t platform) {
  if (version > kCurrentDatafileVersion) {
    ShowDatafileProblem(kNewerDatafileMessage);
    return false;
  }
  if (version < kOldestConvertibleVersion) {
    ShowDatafileProblem(kDamagedDatafileMessage);
    return false;
  }
  // Version 46 from another platform also goes on to conversion, as its words are in the other
  // byte order.
  if (version == kCurrentDatafileVersion && platform == kThisPlatform) return true;
  return AcceptConversion();
}

bool AcceptOrConvertVersion() {
  int32_t version = 0;
  uint8_t platform = 0;
  if (!ReadDatafileHeader(&version, &platform)) return false;
  // Stored before the version is judged, so these settings are not undone when it is refused.
  SetStreamInputVersion(version);
  SetStreamByteOrder(platform == kThisPlatform ? kLittleEndianInput : kBigEndianInput);
  return AcceptVersion(version, platform);
}

bool LoadDocumentTables(BlockId* stateBlock) {
  *stateBlock = kNoBlock;
  // Needs the input version already set by the block map's reading. The second stamp may change
  // the byte order, and the state block id below is then read in that order.
  if (GetStreamState().inputVersion < kFirstVersionWithMapTriple && !AcceptOrConvertVersion()) {
    return false;
  }
  uint32_t id = 0;
  if (!ReadFileOrderLong(&id)) return false;
  const auto block = static_cast<BlockId>(id);
  // A bad id costs only the state block: its word is already consumed, so the tables are still
  // read from the right position.
  if (block != kNoBlock && !HoldsBlock(block)) {
    MarkDamaged();
  } else {
    *stateBlock = block;
  }
  return LoadObjectTables();
}

void SetCurrentDatafileVersion() {
  SetStreamInputVersion(kCurrentDatafileVersion);
  SetStreamByteOrder(kLittleEndianInput);
}

// Adds to the caller's running total, which must be initialized: 24 + 4 = 28 bytes, then the
// tables.
void AddTableSpace(int64_t* bytes) {
  *bytes += kDatafileHeaderBytes + kStateBlockIdBytes;
  CellTableSize(bytes);
  PropertyTableSize(bytes);
  NameTableSize(bytes);
  LinkTableSize(bytes);
}

}  // namespace korvel
