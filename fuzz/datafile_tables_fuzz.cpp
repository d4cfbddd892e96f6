// A datafile's object tables: the input is the file's version and byte order and then the
// cell, property, name and link tables as they follow the state block id, loaded into an
// empty store and then merged into what was loaded.
//
// Input: byte 0 gives the file: bit 7 set for the other platform (big-endian, the narrower
// property entries and name records), the low 7 bits modulo 31 the version above 15; the
// bytes after it are the tables.
//
// A refused load has posted its error and left nothing of the tables. A load that succeeds
// posts nothing, each table's records fit in the input and its handle holds every record
// its count names, and validation runs to its end. A merge of the same bytes, read as a
// current file, either fails having posted its error, or succeeds; either way the undo
// gives back the store as it was loaded, byte for byte.

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "foundation/file_system.h"
#include "foundation/handles.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/damage_flags.h"
#include "store/datafile_format.h"
#include "store/datafile_readers.h"
#include "store/dependency_links.h"
#include "store/link_table.h"
#include "store/name_table.h"
#include "store/property_table.h"
#include "store/store_passes.h"
#include "testing/fuzz_support.h"

namespace korvel {
namespace {

constexpr int32_t kFirstVersion = 16;
constexpr int32_t kVersions = kCurrentDatafileVersion - kFirstVersion + 1;

template <typename Record>
std::vector<uint8_t> BytesOf(std::span<Record> records) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(records.data());
  return {bytes, bytes + records.size_bytes()};
}

std::vector<uint8_t> BytesOf(MemHandle handle) {
  const std::span<uint8_t> bytes = MemHandleBytes(handle);
  return {bytes.begin(), bytes.end()};
}

// Everything the tables hold, with their counts and free heads.
struct TablesImage {
  std::vector<uint8_t> cells, entries, names, ends, characters, links;
  std::vector<int32_t> heads;
  bool operator==(const TablesImage&) const = default;
};

TablesImage ImageOfTables() {
  return {BytesOf(CellRecords()),
          BytesOf(PropertyEntryRecords()),
          BytesOf(NameRecords()),
          BytesOf(NamePoolEnds()),
          BytesOf(GetNameTableState().poolCharacters),
          BytesOf(LinkRecords()),
          {GetCellSpaceState().cellCount, GetCellSpaceState().freeHead,
           GetCellSpaceState().errorCell, GetCellSpaceState().singleCaseRelation,
           GetPropertyTableState().allocprop, GetPropertyTableState().freeHead,
           GetNameTableState().count, GetNameTableState().freeHead,
           GetDependencyLinkState().table.count, GetDependencyLinkState().table.freeHead,
           BlockIdCapacity()}};
}

// The handle holds count records of the size, and they fit in the input.
bool Holds(MemHandle handle, int32_t count, int64_t recordBytes, size_t inputBytes) {
  const int64_t bytes = count * recordBytes;
  return count >= 0 && MemHandleSize(handle) >= bytes &&
         bytes <= static_cast<int64_t>(inputBytes);
}

void CheckLoaded(size_t tableBytes, bool foreign) {
  Promise(!ErrorPending(), "a load that succeeds posts nothing");
  const NameTableState& names = GetNameTableState();
  Promise(Holds(GetCellSpaceState().cellspace, GetCellSpaceState().cellCount, 16, tableBytes),
          "the cell table holds every cell its count names, inside the input");
  Promise(Holds(GetPropertyTableState().KVproptab, GetPropertyTableState().allocprop, 12,
                tableBytes * 12 / (foreign ? 10 : 12)),
          "the property table holds every entry its count names, inside the input");
  Promise(Holds(names.KVpinfotab, names.count, 20, tableBytes * 20 / (foreign ? 18 : 20)),
          "the name table holds every record its count names, inside the input");
  Promise(Holds(names.poolEnds, NamePoolStringCount(), 4, tableBytes),
          "the name pool holds every end offset its count names, inside the input");
  Promise(Holds(GetDependencyLinkState().table.bltab, GetDependencyLinkState().table.count, 28,
                tableBytes),
          "the link table holds every link its count names, inside the input");
  ClearDamageFlags();
  Promise(CheckStoreTables(), "validation runs to its end");
  CheckStoreContents();
  ClearError();
  ClearDamageFlags();
  Promise(CheckStoreTables(), "validation runs to its end");
  CheckStoreContents();
  Promise(!GetDamageFlags().damaged, "a second validation finds nothing the first left");
  ClearError();
}

// The same bytes merged as a current file's tables, then undone.
void CheckMerge(FileHandle file) {
  const TablesImage loaded = ImageOfTables();
  Promise(SetFilePosition(file, 0), "the input file rewinds");
  SetStreamInputVersion(kCurrentDatafileVersion);
  SetStreamByteOrder(kLittleEndianInput);
  SetStoreMergeBases();
  if (MergeObjectTables()) {
    Promise(!ErrorPending(), "a merge that succeeds posts nothing");
    Promise(GetCellSpaceState().cellCount >= loaded.heads[0], "a merge only adds cells");
    UndoStoreMerge();
  } else {
    Promise(ErrorPending(), "a refused merge posts its error");
    ClearError();
  }
  Promise(ImageOfTables() == loaded, "the undo gives back the store as it was loaded");
}

void CheckInput(std::span<const uint8_t> input) {
  const bool foreign = (input[0] & 0x80) != 0;
  const int32_t version = kFirstVersion + (input[0] & 0x7F) % kVersions;
  const std::span<const uint8_t> tables = input.subspan(1);
  FileHandle file = kNoFile;
  Promise(OpenFileForReading(WriteFuzzFile("tables.kvl", tables), &file),
          "the input file opens");
  SetDatafileReadFile(file);
  SetStreamInputVersion(version);
  SetStreamByteOrder(foreign ? kBigEndianInput : kLittleEndianInput);
  const int32_t handles = LiveMemHandleCount();
  if (LoadObjectTables()) {
    CheckLoaded(tables.size(), foreign);
    CheckMerge(file);
    FreeObjectTables();
  } else {
    Promise(ErrorPending(), "a refused load posts its error");
    ClearError();
    Promise(LiveMemHandleCount() == handles, "a refused load leaves nothing of the tables");
  }
  SetDatafileReadFile(kNoFile);
  CloseFileHandle(file);
  // What the load's conversions freed or made in the store goes with it.
  ReleaseBlockStore();
  Promise(NewEmptyBlockStore(), "a new document's block store can be made");
  SetStreamInputVersion(kCurrentDatafileVersion);
  SetStreamByteOrder(kLittleEndianInput);
}

}  // namespace
}  // namespace korvel

KORVEL_FUZZ_TARGET(Blocks, nullptr, 1)
