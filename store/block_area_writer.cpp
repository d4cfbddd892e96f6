/*
 * Saves the store's blocks to a new file in two passes. CollectRegions first turns the block table
 * into one ordered list, whose sizes fix each region's end and the map offset; that offset can
 * then go out first, with no seeking back. The bytes follow from memory or from the open datafile,
 * and WriteMap ends the file. Ids, ends and bytes all follow the order of that one list, so it
 * must not change between the passes.
 */
#include "store/block_area_writer.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/error_state.h"
#include "store/block_table.h"
#include "store/datafile_format.h"

namespace korvel {

namespace {

constexpr int64_t kLargestBlockArea = int64_t{1} << 32;
constexpr size_t kCopyChunk = size_t{1} << 20;

// A region to write: a live block, or an empty one that keeps a retired id.
struct LiveBlock {
  BlockId id;
  uint32_t size;
  MemHandle handle;  // resident, or none: then the bytes are in the datafile at start
  // Read only when there is no handle; blocks held in memory alone and retired ids leave it 0.
  uint32_t start;
};

// Small writes gathered into one buffer; large ones go straight through.
class FileWriter {
 public:
  explicit FileWriter(FileHandle file) : file_(file) {}

  bool Bytes(std::span<const uint8_t> bytes) {
    // What is already buffered goes out first to keep the file in order: with 100 bytes waiting, a
    // 70000-byte block is written after them, straight from its own memory.
    if (bytes.size() >= buffer_.size()) return Flush() && WriteFileBytes(file_, bytes);
    if (used_ + bytes.size() > buffer_.size() && !Flush()) return false;
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    return true;
  }
  bool BigEndian(uint32_t value) {
    const std::array<uint8_t, 4> bytes = {static_cast<uint8_t>(value >> 24),
                                          static_cast<uint8_t>(value >> 16),
                                          static_cast<uint8_t>(value >> 8),
                                          static_cast<uint8_t>(value)};
    return Bytes(bytes);
  }
  bool LittleEndian(uint32_t value) {
    const std::array<uint8_t, 4> bytes = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                          static_cast<uint8_t>(value >> 16),
                                          static_cast<uint8_t>(value >> 24)};
    return Bytes(bytes);
  }
  // Must be called before anything else writes to the descriptor and after the last write, since
  // destroying the writer does not flush. The count is cleared before the write, so a failed flush
  // drops its bytes instead of repeating them.
  bool Flush() {
    const size_t used = used_;
    used_ = 0;
    return used == 0 || WriteFileBytes(file_, std::span<const uint8_t>(buffer_.data(), used));
  }
  FileHandle file() const { return file_; }

 private:
  FileHandle file_;
  std::array<uint8_t, 65536> buffer_{};
  size_t used_ = 0;
};

// Every live block and every retired id, in id order. The capacity is the store's: a retired
// id beyond it is written as an empty region naming it, which the reader drops and retires
// again, so that the walk and the file grow with the blocks, never with an id a damaged map
// named.
bool CollectRegions(const BlockTable& table, std::vector<LiveBlock>* blocks, uint32_t* capacity) {
  std::span<const uint32_t> handles = LongArray(table.residentHandles);
  std::span<const uint32_t> regions = LongArray(table.regionOrNext);
  std::span<const int8_t> slots = SlotArray(table.pageSlots);
  std::span<const uint32_t> retired = LongArray(table.retiredIds);
  const auto count = static_cast<size_t>(table.capacity);
  // The arrays are indexed by block id below, so each must cover the whole capacity.
  if (handles.size() < count || regions.size() < count || slots.size() < count) {
    PostError(kInternalInconsistency);
    return false;
  }
  *capacity = static_cast<uint32_t>(table.capacity);
  size_t nextRetired = 0;
  try {
    for (size_t i = 0; i < count; ++i) {
      const auto id = static_cast<BlockId>(i);
      const bool isRetired = nextRetired < retired.size() && retired[nextRetired] == i;
      // The cursor moves on even when the id turns out to hold a block, or later retired ids would
      // never match. This needs the retired ids in ascending order: with 3 and 9 and a capacity of
      // 5, id 3 is met here and 9 is left for the last loop.
      if (isRetired) ++nextRetired;
      const MemHandle handle{handles[i]};
      const int8_t slot = slots[i];
      if (slot == kScratchSlot || slot == kDatafileSlot) {
        uint32_t start = 0;
        uint32_t end = 0;
        if (!RegionBounds(table.mapah[static_cast<size_t>(slot)],
                          static_cast<int32_t>(regions[i]), &start, &end)) {
          PostError(kInternalInconsistency);
          return false;
        }
        const bool resident = IsLiveMemHandle(handle);
        blocks->push_back({id, end - start, resident ? handle : kNoMemHandle, start});
      } else if (IsLiveMemHandle(handle)) {
        blocks->push_back({id, static_cast<uint32_t>(MemHandleSize(handle)), handle, 0});
      } else if (isRetired) {
        // An id with no region, no memory and no retirement gets no entry; the map names its ids,
        // so gaps are allowed.
        blocks->push_back({id, 0, kNoMemHandle, 0});
      }
    }
    for (; nextRetired < retired.size(); ++nextRetired) {
      if (retired[nextRetired] < count) continue;
      blocks->push_back({static_cast<BlockId>(retired[nextRetired]), 0, kNoMemHandle, 0});
    }
  } catch (const std::bad_alloc&) {
    PostError(kOutOfMemory);
    return false;
  }
  return true;
}

// Copies clean blocks' bytes, one run of adjacent regions of the open datafile: inside the
// kernel where the file systems allow it, else through memory.
bool CopyFromDatafile(FileHandle datafile, int64_t start, int64_t length, FileWriter* writer) {
  // The copies below write to the descriptor directly, so buffered bytes must reach the file
  // before them.
  if (!writer->Flush()) return false;
  off_t from = start;
  int64_t left = length;
  while (left > 0) {
    // The call advances the source offset itself and writes at the output file's own position. A
    // partial copy therefore carries on where it stopped, in this loop or in the one through
    // memory.
    const ssize_t copied = copy_file_range(datafile, &from, writer->file(), nullptr,
                                           static_cast<size_t>(left), 0);
    if (copied > 0) {
      left -= copied;
      continue;
    }
    if (copied < 0 && errno == EINTR) continue;
    break;  // not supported here, or the datafile was cut: read what is left
  }
  if (left == 0) return true;
  PlainBlock chunk;
  // The first chunk is the largest, so one buffer serves them all: 2.5 MiB left is read as 1, 1
  // and 0.5 MiB.
  if (!AllocPointer(static_cast<int32_t>(std::min<int64_t>(left, kCopyChunk)), &chunk)) {
    return false;
  }
  while (left > 0) {
    const auto n = static_cast<size_t>(std::min<int64_t>(left, kCopyChunk));
    std::span<uint8_t> bytes(chunk.get(), n);
    if (!ReadFileBytesAt(datafile, from, bytes) || !WriteFileBytes(writer->file(), bytes)) {
      return false;
    }
    from += static_cast<off_t>(n);
    left -= static_cast<int64_t>(n);
  }
  return true;
}

bool WriteMap(FileWriter* writer, const WrittenBlockArea& area) {
  std::array<uint8_t, kDatafileHeaderLength> header{};
  header[0] = static_cast<uint8_t>(kCurrentDatafileVersion);
  header[12] = kThisPlatform;
  // The five leading words are big-endian and the numbers after the header little-endian. The
  // final flush leaves the file position right after the map, where the caller goes on writing.
  return writer->BigEndian(0) && writer->BigEndian(0) && writer->BigEndian(0) &&
         writer->BigEndian(kDatafileHeaderTag) && writer->BigEndian(kDatafileHeaderLength) &&
         writer->Bytes(header) && writer->LittleEndian(static_cast<uint32_t>(area.regionCount)) &&
         writer->LittleEndian(area.mapOffset) && writer->LittleEndian(area.capacity) &&
         writer->Bytes(MemHandleBytes(area.regionIds)) &&
         writer->Bytes(MemHandleBytes(area.regionEnds)) && writer->Flush();
}

}  // namespace

// The result is assigned only on success, and then its arrays belong to the caller; on failure
// they are freed here. Failures before the writer is created leave the file untouched.
bool WriteBlockAreaAndMap(FileHandle file, WrittenBlockArea* written) {
  const BlockTable& table = GetBlockStoreState();
  if (table.residentHandles == kNoMemHandle || IsSameFile(file, table.datafile)) {
    PostError(kInternalInconsistency);
    return false;
  }
  std::vector<LiveBlock> blocks;
  WrittenBlockArea area;
  if (!CollectRegions(table, &blocks, &area.capacity)) return false;
  int64_t mapOffset = kFirstRegionStart;
  // Summed in 64 bits so that 32-bit sizes cannot wrap before the limit is tested. Blocks of 5, 0
  // and 11 bytes put the map at 4 + 5 + 0 + 11 = 20.
  for (const LiveBlock& block : blocks) mapOffset += block.size;
  if (mapOffset >= kLargestBlockArea || blocks.size() > static_cast<size_t>(kMaxBlockIds)) {
    PostSystemError(EFBIG);
    return false;
  }
  area.mapOffset = static_cast<uint32_t>(mapOffset);
  area.regionCount = static_cast<int32_t>(blocks.size());
  if (!AllocLongMemHandle(area.regionCount, &area.regionIds) ||
      !AllocLongMemHandle(area.regionCount, &area.regionEnds)) {
    area.Free();
    return false;
  }
  std::span<uint32_t> ids = LongArray(area.regionIds);
  std::span<uint32_t> ends = LongArray(area.regionEnds);
  uint32_t end = kFirstRegionStart;
  for (size_t r = 0; r < blocks.size(); ++r) {
    // Each end is also the next region's start, so an empty region repeats the end before it:
    // sizes 5, 0 and 11 give 9, 9 and 20.
    end += blocks[r].size;
    ids[r] = static_cast<uint32_t>(blocks[r].id);
    ends[r] = end;
  }

  FileWriter writer(file);
  bool ok = SetFilePosition(file, 0) && writer.BigEndian(area.mapOffset);
  for (size_t b = 0; ok && b < blocks.size();) {
    const LiveBlock& block = blocks[b++];
    if (block.size == 0) continue;
    if (block.handle != kNoMemHandle) {
      // The handle must hold exactly the size counted above, or every later region would be off
      // from its recorded end.
      ok = writer.Bytes(MemHandleBytes(block.handle));
      continue;
    }
    // Blocks whose regions follow each other in the datafile are copied in one piece.
    int64_t length = block.size;
    // Empty blocks join a run whatever their start, as they add no bytes. Regions at 4 of 5 bytes
    // and at 9 of 11 become one copy of 16 bytes.
    while (b < blocks.size() && blocks[b].handle == kNoMemHandle &&
           (blocks[b].size == 0 || blocks[b].start == block.start + length)) {
      length += blocks[b++].size;
    }
    ok = CopyFromDatafile(table.datafile, block.start, length, &writer);
  }
  if (!ok || !WriteMap(&writer, area)) {
    area.Free();
    return false;
  }
  *written = area;
  return true;
}

}  // namespace korvel
