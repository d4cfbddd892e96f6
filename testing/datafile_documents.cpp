#include "testing/datafile_documents.h"

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "desktop/document_commands.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/scratch_file.h"
#include "store/cell_space.h"
#include "store/damage_flags.h"
#include "store/document.h"
#include "store/role_slots.h"
#include "testing/desktop_reach.h"
#include "testing/fuzz_support.h"
#include "testing/store_image.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVEL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KORVEL_ASAN 1
#endif
#ifdef KORVEL_ASAN
// The sanitizer's allocator count, which both compilers' runtimes give.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace korvel {

namespace {

// What an open may take beyond its tables and the block ids its regions name: the new
// document's own structures, the buffers of the readers, and what a conversion makes.
constexpr int64_t kOpenAllowance = int64_t{4} << 20;
constexpr int64_t kBytesPerInputByte = 64;
constexpr int64_t kBytesPerBlockId = 16;

uint32_t BigEndianAt(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

// The cell count of a current-layout file's cell table, read as the merge reads it; -1 when
// the input is not of that layout or is cut before it.
int64_t FileCellCount(std::span<const uint8_t> bytes) {
  auto bigEndian = [&](size_t at) { return BigEndianAt(bytes, at); };
  auto littleEndian = [&](size_t at) {
    uint32_t word = 0;
    std::memcpy(&word, bytes.data() + at, 4);
    return word;
  };
  if (bytes.size() < 4) return -1;
  const uint64_t map = bigEndian(0);
  if (map + 48 > bytes.size() || bigEndian(map) != 0 || bigEndian(map + 4) != 0 ||
      bigEndian(map + 8) != 0 || bytes[map + 32] != 1) {
    return -1;
  }
  const uint64_t cells = map + 52 + 8 * uint64_t{littleEndian(map + 36)};
  if (cells + 4 > bytes.size()) return -1;
  return littleEndian(cells);
}

// Requests the path as File > Open or File > Import does, and runs the request.
void RunOpenRequest(uint8_t mode, const std::string& path) {
  if (!RequestOpenPath(mode, path)) return;
  OpenRequestedDocument();
  DisposeCurrentDocumentSpec();
}

struct Source {
  bool opened = false;
  bool openPosted = false;  // the open, or a walk of what it opened, posted an error
  std::vector<std::vector<uint8_t>> blocks;
  // What the file's desktop reached, by the file's ids; its desktop and trash.
  std::set<CellId> reached;
  CellId desktop = kNoCell;
  CellId trash = kNoCell;
};

const char* OpenAsDocument(const std::string& path, std::span<const uint8_t> bytes,
                           Source* source) {
  // The ids up to the highest one a region names, whatever capacity the map names.
  const int64_t ids = HighestRegionId(bytes) + 1;
  const int64_t before = HeapBytesInUse();
  RunOpenRequest(kOpenAsDocument, path);
  if (!GetDocumentState().documentOpen) {
    if (!ErrorPending()) return "an open that fails posts its error";
    ClearError();
    return nullptr;
  }
  const int64_t taken = HeapBytesInUse() - before;
  if (taken > kOpenAllowance + kBytesPerInputByte * static_cast<int64_t>(bytes.size()) +
                  kBytesPerBlockId * ids) {
    return "an open allocates within a small multiple of the input's size";
  }
  source->openPosted = ErrorPending();
  ClearError();
  source->opened = true;
  source->blocks = HeldPartOf(ImageOfStoreForTest()).blocks;
  // A walk over damage the open left in the tables posts what it finds.
  source->reached = ObjectsReachedFromDesktop();
  source->openPosted = source->openPosted || ErrorPending();
  GetRoleObject(kRootFolderRole, &source->desktop);
  GetRoleObject(kTrashRole, &source->trash);
  ClearError();
  return nullptr;
}

const char* SaveAndReopen(const Source& source) {
  const std::string copy = FuzzFolder() + "copy.kvl";
  if (!SaveDatafileCopy(copy)) return "an opened document saves a copy";
  // The close walks the document's chains, and says what damage it meets there.
  CloseDocument();
  ClearError();
  RunOpenRequest(kOpenAsDocument, copy);
  // Damage the open found and flagged in the file is found in the copy again.
  if (!GetDocumentState().documentOpen || (ErrorPending() && !source.openPosted)) {
    return "the saved copy reopens";
  }
  if (HeldPartOf(ImageOfStoreForTest()).blocks != source.blocks) {
    return "the copy's blocks are the opened store's";
  }
  return nullptr;
}

const char* Import(const std::string& path, std::span<const uint8_t> bytes, const Source& source) {
  if (!NewDocument()) return "a new document can be made";
  ShowNewDocument();
  ClearError();
  const StoreImageForTest before = ImageOfStoreForTest();
  const DamageFlags flags = GetDamageFlags();
  const CellId base = GetCellSpaceState().cellCount;
  RunOpenRequest(kOpenIntoDocument, path);
  if (ErrorPending()) {
    ClearError();
    if (ImageOfStoreForTest() != before || GetDamageFlags().damaged != flags.damaged ||
        GetDamageFlags().notRepaired != flags.notRepaired) {
      return "a failed import leaves the document's tables as they were";
    }
    return nullptr;
  }
  if (FolderHoldingItself() != kNoCell) return "no folder holds itself after an import";
  const int64_t cells = FileCellCount(bytes);
  if (!source.opened || cells < 0) return nullptr;
  const std::set<CellId> reached = ObjectsReachedFromDesktop();
  for (CellId object : source.reached) {
    if (object == source.desktop || object == source.trash || object >= cells) continue;
    if (reached.count(base + object) == 0) {
      return "every imported object is reached from the desktop";
    }
  }
  return nullptr;
}

const char* CheckInDocuments(std::span<const uint8_t> bytes) {
  const std::string path = WriteFuzzFile("input.kvl", bytes);
  Source source;
  const char* broken = OpenAsDocument(path, bytes, &source);
  if (broken == nullptr && source.opened) broken = SaveAndReopen(source);
  CloseDocument();
  ClearError();
  if (broken == nullptr) broken = Import(path, bytes, source);
  CloseDocument();
  return broken;
}

}  // namespace

int64_t HighestRegionId(std::span<const uint8_t> bytes) {
  if (bytes.size() < 4) return -1;
  const size_t m = BigEndianAt(bytes, 0);
  if (m > bytes.size() || bytes.size() - m < 12) return -1;
  bool bigEndian = true;
  size_t head = m;
  if (BigEndianAt(bytes, m) == 0 && BigEndianAt(bytes, m + 4) == 0 &&
      BigEndianAt(bytes, m + 8) == 0) {
    if (bytes.size() - m < 48) return -1;
    bigEndian = bytes[m + 32] != 1;
    head = m + 36;
  }
  auto word = [&](size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return bigEndian ? __builtin_bswap32(value) : value;
  };
  const uint64_t regions = word(head);
  const uint32_t capacity = word(head + 8);
  int64_t highest = -1;
  for (uint64_t r = 0; r < regions && head + 12 + 4 * (r + 1) <= bytes.size(); ++r) {
    const auto id = static_cast<int32_t>(word(head + 12 + 4 * r));
    if (id >= 0 && static_cast<uint32_t>(id) < capacity) highest = std::max<int64_t>(highest, id);
  }
  return highest;
}

int64_t HeapBytesInUse() {
#ifdef KORVEL_ASAN
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  return static_cast<int64_t>(mallinfo2().uordblks);
#endif
}

const char* CheckDatafileInput(std::span<const uint8_t> bytes) {
  if (!CreateScratchFile()) return "the scratch file can be made";
  const char* broken = CheckInDocuments(bytes);
  CloseScratchFile();
  ClearError();
  return broken;
}

}  // namespace korvel
