#include "store/block_area_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "foundation/error_state.h"
#include "store/block_table.h"
#include "store/datafile_format.h"

namespace korvel {

namespace {

constexpr int64_t kLargestBlockArea = int64_t{1} << 32;
constexpr size_t kCopyChunk = size_t{1} << 20;
// The marker, the header and the triple, then the state block id that the save writes.
constexpr int64_t kMapFixedBytes = 12 + kDatafileHeaderBytes + 12;
constexpr int64_t kStateBlockIdBytes = 4;

// A live block and where its bytes are.
struct LiveBlock {
  BlockId id;
  uint32_t size;
  MemHandle handle;   // resident, or none: then the bytes are in the datafile at start
  uint32_t start;
};

bool SameFile(FileHandle a, FileHandle b) {
  if (a == kNoFile || b == kNoFile) return false;
  struct stat first {};
  struct stat second {};
  if (fstat(a, &first) != 0 || fstat(b, &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Small writes gathered into one buffer; large ones go straight through.
class FileWriter {
 public:
  explicit FileWriter(FileHandle file) : file_(file) {}

  bool Bytes(std::span<const uint8_t> bytes) {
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
  bool Zeros(int64_t count) {
    static constexpr std::array<uint8_t, 4096> kZeros{};
    for (; count > 0; count -= static_cast<int64_t>(kZeros.size())) {
      const auto n = static_cast<size_t>(std::min<int64_t>(count, kZeros.size()));
      if (!Bytes(std::span<const uint8_t>(kZeros.data(), n))) return false;
    }
    return true;
  }
  bool Flush() {
    const size_t used = used_;
    used_ = 0;
    return used == 0 || WriteFileBytes(file_, std::span<const uint8_t>(buffer_.data(), used));
  }

 private:
  FileHandle file_;
  std::array<uint8_t, 65536> buffer_{};
  size_t used_ = 0;
};

bool CollectLiveBlocks(const BlockTable& table, std::vector<LiveBlock>* blocks) {
  std::span<const uint32_t> handles = LongArray(table.residentHandles);
  std::span<const uint32_t> regions = LongArray(table.regionOrNext);
  std::span<const int8_t> slots = SlotArray(table.pageSlots);
  const auto capacity = static_cast<size_t>(table.capacity);
  if (handles.size() < capacity || regions.size() < capacity || slots.size() < capacity) {
    PostError(kInternalInconsistency);
    return false;
  }
  try {
    for (size_t i = 0; i < capacity; ++i) {
      const MemHandle handle{handles[i]};
      const int8_t slot = slots[i];
      const auto id = static_cast<BlockId>(i);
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
      }
    }
  } catch (const std::bad_alloc&) {
    PostError(kOutOfMemory);
    return false;
  }
  return true;
}

// Copies a clean block's bytes from its region of the open datafile.
bool CopyFromDatafile(FileHandle datafile, const LiveBlock& block, FileWriter* writer) {
  PlainBlock chunk;
  if (!AllocPointer(static_cast<int32_t>(kCopyChunk), &chunk)) return false;
  for (uint32_t done = 0; done < block.size;) {
    const auto n = static_cast<uint32_t>(std::min<size_t>(block.size - done, kCopyChunk));
    std::span<uint8_t> bytes(chunk.get(), n);
    if (!ReadFileBytesAt(datafile, static_cast<int64_t>(block.start) + done, bytes) ||
        !writer->Bytes(bytes)) {
      return false;
    }
    done += n;
  }
  return true;
}

}  // namespace

bool WriteBlockAreaAndMap(FileHandle file, WrittenBlockArea* written) {
  const BlockTable& table = GetBlockStoreState();
  if (table.residentHandles == kNoMemHandle || SameFile(file, table.datafile)) {
    PostError(kInternalInconsistency);
    return false;
  }
  std::vector<LiveBlock> blocks;
  if (!CollectLiveBlocks(table, &blocks)) return false;

  int64_t mapOffset = kFirstRegionStart;
  for (const LiveBlock& block : blocks) mapOffset += block.size;
  int64_t regionCount = static_cast<int64_t>(blocks.size());
  // Ids above the highest live one are free either way; the rest must fit the file, which
  // a reader checks against its size: a free region of padding makes room when it is small.
  const uint32_t capacity = blocks.empty() ? 0 : static_cast<uint32_t>(blocks.back().id) + 1;
  int64_t padding = -1;
  if (capacity > mapOffset + kMapFixedBytes + 8 * regionCount + kStateBlockIdBytes) {
    ++regionCount;
    padding = std::max<int64_t>(
        0, capacity - (mapOffset + kMapFixedBytes + 8 * regionCount + kStateBlockIdBytes));
    mapOffset += padding;
  }
  if (mapOffset >= kLargestBlockArea) {
    PostSystemError(EFBIG);
    return false;
  }

  FileWriter writer(file);
  if (!SetFilePosition(file, 0) || !writer.BigEndian(static_cast<uint32_t>(mapOffset))) {
    return false;
  }
  for (const LiveBlock& block : blocks) {
    const bool ok = block.handle != kNoMemHandle
                        ? writer.Bytes(MemHandleBytes(block.handle))
                        : CopyFromDatafile(table.datafile, block, &writer);
    if (!ok) return false;
  }
  if (padding >= 0 && !writer.Zeros(padding)) return false;

  std::array<uint8_t, kDatafileHeaderLength> header{};
  header[0] = static_cast<uint8_t>(kCurrentDatafileVersion);
  header[12] = kThisPlatform;
  if (!writer.Zeros(12) || !writer.BigEndian(kDatafileHeaderTag) ||
      !writer.BigEndian(kDatafileHeaderLength) || !writer.Bytes(header) ||
      !writer.LittleEndian(static_cast<uint32_t>(regionCount)) ||
      !writer.LittleEndian(static_cast<uint32_t>(mapOffset)) || !writer.LittleEndian(capacity)) {
    return false;
  }
  for (const LiveBlock& block : blocks) {
    if (!writer.LittleEndian(static_cast<uint32_t>(block.id))) return false;
  }
  if (padding >= 0 && !writer.LittleEndian(kFreeRegion)) return false;
  uint32_t end = kFirstRegionStart;
  for (const LiveBlock& block : blocks) {
    end += block.size;
    if (!writer.LittleEndian(end)) return false;
  }
  if (padding >= 0 && !writer.LittleEndian(static_cast<uint32_t>(mapOffset))) return false;
  if (!writer.Flush()) return false;
  *written = WrittenBlockArea{static_cast<uint32_t>(mapOffset),
                              static_cast<int32_t>(regionCount), capacity};
  return true;
}

}  // namespace korvel
