/*
 * Writes the open store to a new file, renames it over the target and, in Replace mode, switches
 * the live block table over to it. WriteDatafile drives the steps through one ok flag, so the
 * first failure skips the rest and reaches a single cleanup branch. The block area goes out first,
 * then RunWriterOnFile calls WriteTablesStream for the tables. WrittenBlockArea carries the region
 * lists from the write to PageFromNewFile, which hands them to the block table. The rename divides
 * the save: before it the new file can simply be deleted, after it nothing may fail.
 */
#include "store/datafile_writer.h"
#include "store/object_events.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "foundation/file_replace.h"
#include "foundation/file_system.h"
#include "store/block_area_writer.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/datafile_readers.h"
#include "store/document_state_block.h"
#include "store/link_table.h"
#include "store/name_table.h"
#include "store/property_table.h"

namespace korvel {

namespace {

#ifdef KORVEL_TEST_HOOKS
SaveStepHook stepHook = nullptr;
#endif

// Does nothing when the hooks are compiled out, so the calls in WriteDatafile need no conditionals
// of their own.
void Reached(SaveStep step) {
#ifdef KORVEL_TEST_HOOKS
  if (stepHook != nullptr) stepHook(step);
#else
  (void)step;
#endif
}

// Cells copied and changed per turn. The copy sits on the stack, so this also sets the size of
// WriteCells' frame.
constexpr size_t kCellChunk = 4096;

bool Long(int32_t value) { return WriteStreamLongUnaligned(value); }

// Writes the first count bytes of a table, whose handle may be longer. A shorter one means that
// count and storage disagree, and nothing of it is written.
bool Raw(std::span<const uint8_t> bytes, size_t count) {
  if (bytes.size() < count) {
    PostError(kInternalInconsistency);
    return false;
  }
  return count == 0 || WriteStreamRaw(bytes.first(count));
}

// The cells as they are held, but for the runtime attribute words, which mean nothing on
// disk: they are written as -1.
bool WriteCells() {
  const CellSpaceState& cells = GetCellSpaceState();
  const std::span<const Cell> records = CellRecords();
  // The count goes out ahead of the records, so a mismatch would shift everything after them for a
  // reader.
  if (cells.cellCount < 0 || records.size() != static_cast<size_t>(cells.cellCount)) {
    PostError(kInternalInconsistency);
    return false;
  }
  if (!Long(cells.cellCount)) return false;
  // The changes go into a copy because the live cells still need their runtime words. 5000 cells
  // go out as pieces of 4096 and 904.
  std::array<Cell, kCellChunk> chunk;
  for (size_t at = 0; at < records.size(); at += kCellChunk) {
    const size_t n = std::min(kCellChunk, records.size() - at);
    std::copy_n(records.begin() + static_cast<ptrdiff_t>(at), n, chunk.begin());
    for (size_t i = 0; i < n; ++i) {
      // The kind decides which field holds the runtime word: fcdr for the object kinds, third for
      // calls, statements and coded objects. Other kinds go out unchanged.
      switch (static_cast<CellKind>(chunk[i].kind)) {
        case CellKind::KindObject:
        case CellKind::KindObject57:
        case CellKind::KindIconObject:
          chunk[i].fcdr = -1;
          break;
        case CellKind::KindFunctionCall:
        case CellKind::KindStatement:
        case CellKind::KindCodedObject:
          chunk[i].third = -1;
          break;
        default:
          break;
      }
    }
    if (!WriteStreamRaw(std::span(reinterpret_cast<const uint8_t*>(chunk.data()), n * sizeof(Cell)))) {
      return false;
    }
  }
  return Long(cells.freeHead) && Long(cells.errorCell) && Long(-1) &&
         Long(cells.singleCaseRelation);
}

// The size uses max so that a negative count asks for no bytes instead of turning huge in the cast
// to size_t.
bool WriteProperties() {
  const PropertyTableState& table = GetPropertyTableState();
  return Long(table.allocprop) && Long(table.freeHead) &&
         Raw(MemHandleBytes(table.KVproptab),
             static_cast<size_t>(std::max(table.allocprop, 0)) * sizeof(PropertyEntry));
}

// Four words come first, among them both pool sizes, then the name records, the string ends at 4
// bytes each and the characters. Three strings thus give 12 bytes of ends.
bool WriteNames() {
  const NameTableState& table = GetNameTableState();
  const int32_t strings = NamePoolStringCount();
  const std::span<const uint8_t> characters = MemHandleBytes(table.poolCharacters);
  return Long(table.count) && Long(table.freeHead) && Long(strings) &&
         Long(static_cast<int32_t>(characters.size())) &&
         Raw(MemHandleBytes(table.KVpinfotab),
             static_cast<size_t>(std::max(table.count, 0)) * kNameRecordBytes) &&
         Raw(MemHandleBytes(table.poolEnds), static_cast<size_t>(strings) * 4) &&
         Raw(characters, characters.size());
}

bool WriteLinks() {
  const LinkTable& table = GetDependencyLinkState().table;
  return Long(table.count) && Long(table.freeHead) &&
         Raw(MemHandleBytes(table.bltab),
             static_cast<size_t>(std::max(table.count, 0)) * kLinkRecordBytes);
}

// Carries the argument and the result through RunWriterOnFile, since the routine it runs returns
// nothing. ok starts false, so a routine that never ran counts as a failure.
struct TablesWrite {
  BlockId stateBlock = kNoBlock;
  bool ok = false;
};

void WriteTablesStream(TablesWrite* run) {
  run->ok = Long(run->stateBlock) && WriteCells() && WriteProperties() && WriteNames() &&
            WriteLinks();
}

// Every block takes its region of the new file; what was held only in memory has its copy
// there now. Nothing here can fail: what it needs was made before the rename.
void PageFromNewFile(FileHandle file, WrittenBlockArea* area) {
  BlockTable& table = MutableBlockTable();
  std::span<uint32_t> ids = LongArray(area->regionIds);
  std::span<uint32_t> regions = LongArray(table.regionOrNext);
  std::span<int8_t> slots = SlotArray(table.pageSlots);
  for (size_t r = 0; r < ids.size(); ++r) {
    const auto id = static_cast<BlockId>(ids[r]);
    if (!HoldsBlock(id)) {
      // A retired id's empty region: in memory the id stays retired.
      ids[r] = kFreeRegion;
      continue;
    }
    // The file's list goes from region to block and the table's from block to region, so this
    // inverts it: ids[5] == 12 gives block 12 region 5.
    regions[static_cast<size_t>(id)] = static_cast<uint32_t>(r);
    slots[static_cast<size_t>(id)] = kDatafileSlot;
  }
  BlockFileMap& old = table.mapah[bsdatafmap];
  FreeMemHandleVar(&old.fmaprzi);
  FreeMemHandleVar(&old.regionEnds);
  table.mapah[bsdatafmap] =
      BlockFileMap{area->regionIds, area->regionEnds, area->regionCount, area->mapOffset, file};
  // The block table owns both handles from here on, so the area must let go of them.
  area->regionIds = kNoMemHandle;
  area->regionEnds = kNoMemHandle;
  BlockFileMap& scratch = table.mapah[kScratchMap];
  scratch.fmaprcnt = 0;
  scratch.ffilesz = kFirstRegionStart;
  table.scratchBlockCount = 0;
  table.committedBytes = kFirstRegionStart;
  DropReadAhead();
  const FileHandle previous = table.datafile;
  // The read file moves along only if it was the old datafile; another file being read stays
  // selected. The old handle is closed last, when these fields no longer name it.
  if (table.readFile == previous) table.readFile = file;
  table.datafile = file;
  table.noDatafileMap = false;
  table.datafileFlag = true;
  TrimScratchFile();
  if (previous != kNoFile && previous != file) CloseFileHandle(previous);
}

bool CreateNewFileBeside(const std::string& target, FileHandle* file, std::string* newPath) {
  // If the lock fails, the file and its path are already set, so the caller's cleanup can close
  // and remove the file.
  if (CreateFileBesideQuietly(target, file, newPath)) return LockFileForWriting(*file);
  PostSystemError(errno == 0 ? static_cast<uint16_t>(EIO) : static_cast<uint16_t>(errno));
  return false;
}

}  // namespace

bool WriteDatafile(const std::string& path, DatafileSaveMode mode) {
  std::string target;
  if (!ResolveSavePath(path, &target)) return false;
  const FileHandle datafile = GetDatafileHandle();
  const bool ownFile = datafile != kNoFile && IsFileAtPath(datafile, target);
  if (!ownFile && !CheckFileNotHeldForWriting(target)) return false;
  // What earlier saves of the target left when they were killed goes first.
  RemoveFilesLeftBeside(target);
  // Comes before the state block and the tables are made, so what this call puts into the store is
  // still saved.
  StoredStateNeededHook().Tell();

  TablesWrite tables;
  // Needed only inside the saved file, so both exits below free the block again.
  if (!MakeDocumentStateBlock(&tables.stateBlock)) return false;
  Reached(SaveStep::StateBlockMade);
  FileHandle file = kNoFile;
  std::string newPath;
  WrittenBlockArea area;
  bool ok = CreateNewFileBeside(target, &file, &newPath);
  if (ok) Reached(SaveStep::FileMade);
  ok = ok && WriteBlockAreaAndMap(file, &area);
  if (ok) Reached(SaveStep::BlockAreaWritten);
  ok = ok && RunWriterOnFile(&tables, WriteTablesStream, file) && tables.ok;
  if (ok) Reached(SaveStep::TablesWritten);
  // The flush must come before the rename, or a crash could leave the target's name on a file
  // whose contents never reached the disk.
  ok = ok && SetReplacementMode(file, target) && SyncFile(file);
  if (ok) Reached(SaveStep::Synced);
  ok = ok && ReplaceFileWith(newPath, target);
  if (!ok) {
    // Makes sure that a false return comes with a posted error, even if the failing step posted
    // none.
    if (!ErrorPending()) PostError(kInternalInconsistency);
    if (file != kNoFile) {
      CloseFileHandle(file);
      RemoveFileQuietly(newPath);
    }
    area.Free();
    FreeBlock(tables.stateBlock);
    return false;
  }
  Reached(SaveStep::Renamed);
  if (mode == DatafileSaveMode::Replace) {
    // The file stays open here because the block table now pages from it; a copy closes it
    // instead.
    PageFromNewFile(file, &area);
    Reached(SaveStep::StorePagesFromNewFile);
  } else {
    CloseFileHandle(file);
    area.Free();
  }
  FreeBlock(tables.stateBlock);
  return true;
}

#ifdef KORVEL_TEST_HOOKS
void SetSaveStepHook(SaveStepHook hook) { stepHook = hook; }
#endif

}  // namespace korvel
