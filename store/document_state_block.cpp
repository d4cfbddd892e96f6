#include "store/document_state_block.h"
#include "store/object_events.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "desktop/desktop.h"
#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "store/block_store.h"
#include "store/cell_space_loading.h"
#include "store/constant_cells.h"
#include "store/current_window.h"
#include "store/damage_flags.h"
#include "store/datafile_format.h"
#include "store/document_events.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr int32_t kFirstVersionWithRoleList = 34;
constexpr int32_t kFirstVersionWithoutSkippedBlock = 42;
// Below 42 a block after the reopen list is skipped when more than this is left.
constexpr int64_t kSkippedBlockThreshold = 8;
constexpr int16_t kEndOfList = -1;

bool ReadAlignedLong(int32_t* out) {
  AlignStreamRead4();
  return ReadStreamLong(out);
}

// The ids of a stored block of 32-bit values, in the stream's byte order.
bool ReadIdBlock(std::vector<CellId>* ids) {
  MemHandle handle = kNoMemHandle;
  if (!ReadStreamBlockHandle(&handle)) return false;
  const std::span<const uint8_t> bytes = MemHandleBytes(handle);
  const bool swap = GetStreamState().byteOrder != kLittleEndianInput;
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    uint32_t word = 0;
    std::memcpy(&word, bytes.data() + at, 4);
    if (swap) {
      word = (word >> 24) | ((word >> 8) & 0xFF00u) | ((word << 8) & 0xFF0000u) | (word << 24);
    }
    ids->push_back(static_cast<CellId>(word));
  }
  FreeMemHandle(handle);
  return true;
}

void KeepOnlyObjects(CellId* id) {
  if (*id == kNoCell || IsObjectCell(*id)) return;
  *id = kNoCell;
  MarkDamaged();
}

void KeepOnlyCells(CellId* id) {
  if (*id == kNoCell || IsLiveCell(*id)) return;
  *id = kNoCell;
  MarkDamaged();
}

// Queued from the last to the first, as the file lists them.
void QueueReopenList(const std::vector<CellId>& ids) {
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    if (IsObjectCell(*it)) {
      ObjectNeedsUpdateHook().Tell(*it);
    } else {
      MarkDamaged();
    }
  }
}

// Before 42, a stored block after the reopen list that nothing reads any more.
void SkipOldBlock(int32_t version) {
  if (version < kFirstVersionWithoutSkippedBlock && StreamBytesLeft() > kSkippedBlockThreshold) {
    SkipStreamBlock();
  }
}

struct StateRead {
  bool ok = false;
};

void ReadStateStream(StateRead* result) {
  const int32_t version = GetStreamState().inputVersion;
  const ErrorState before = GetErrorState();
  if (version >= kFirstVersionWithRoleList) {
    ReadRoleSlots();
    RunRoleSlotPass(KeepOnlyObjects);
  }
  if (!ReadDesktopState()) return;
  std::vector<CellId> reopen;
  if (!ReadIdBlock(&reopen)) return;
  SkipOldBlock(version);
  if (version >= kFirstVersionWithRoleList) {
    if (StreamBytesLeft() > 0) {
      ReadConstantCells();
      RunConstantCellPass(KeepOnlyCells);
    }
  } else if (StreamBytesLeft() > 0) {
    int32_t slide = kNoCell;
    if (!ReadAlignedLong(&slide)) return;
    if (slide >= 0) {
      KeepOnlyObjects(&slide);
      if (slide != kNoCell) SetRoleObject(kCurrentSlideRole, slide);
    }
    if (StreamBytesLeft() > 0) {
      ReadRoleSlots();
      RunRoleSlotPass(KeepOnlyObjects);
    }
  }
  // A list that ran past the end posted its error.
  if (ErrorPending() && !before.errorPending) return;
  QueueReopenList(reopen);
  result->ok = true;
}

struct MergedRead {
  std::vector<CellId>* reopen;
  bool ok = false;
};

void ReadMergedStream(MergedRead* result) {
  const ErrorState before = GetErrorState();
  ReadPendingRoleSlots();
  if (!SkipDesktopState()) return;
  std::vector<CellId> listed;
  if (!ReadIdBlock(&listed)) return;
  if (StreamBytesLeft() > 0) ReadPendingConstantCells();
  if (ErrorPending() && !before.errorPending) return;
  for (CellId id : listed) {
    ShiftMergedCellId(&id);
    if (IsObjectCell(id)) result->reopen->push_back(id);
  }
  result->ok = true;
}

template <size_t N>
bool WriteSlotPairs(const std::array<CellId, N>& slots) {
  for (size_t slot = 0; slot < slots.size(); ++slot) {
    if (slots[slot] == kNoCell) continue;
    if (!WriteStreamWord(static_cast<int16_t>(slot)) || !WriteStreamLong(slots[slot])) {
      return false;
    }
  }
  return WriteStreamWord(kEndOfList);
}

std::vector<CellId>* windowsToReopen = nullptr;

void NoteWindowToReopen(CellId object) {
  if (windowsToReopen != nullptr) windowsToReopen->push_back(object);
}

// The open windows outside corkboards, front to back: queued from the last, they open in
// the same order (a corkboard opens with its members).
std::vector<CellId> WindowsToReopen() {
  std::vector<CellId> ids;
  windowsToReopen = &ids;
  WindowManager().forEachPlainWindow(NoteWindowToReopen);
  windowsToReopen = nullptr;
  return ids;
}

bool WriteIdBlock(const std::vector<CellId>& ids) {
  if (!WriteStreamLong(static_cast<int32_t>(ids.size() * 4))) return false;
  for (CellId id : ids) {
    if (!WriteStreamLong(id)) return false;
  }
  return true;
}

struct StateWrite {
  std::vector<CellId> reopen;
  bool ok = false;
  uint64_t size = 0;
};

void WriteStateStream(StateWrite* result) {
  result->ok = WriteSlotPairs(GetRoleSlotState().roles) && WriteDesktopState() &&
               WriteIdBlock(result->reopen) && WriteSlotPairs(GetConstantCellState().cells);
  result->size = GetStreamState().writePosition;
}

// Role pairs, the desktop section, the reopen list's count and the constant pairs, each pair
// at most 8 bytes, each list's end 2 (and 2 of padding); then 4 bytes per window to reopen.
constexpr int32_t kStateBlockBound =
    8 * kRoleSlotCount + 4 + 16 + 4 + 8 * kConstantCellCount + 4;

// A state block that cannot be taken in fails the open; when no step said why (a root
// folder role naming an object that cannot be the desktop, say), the file is damaged.
bool StateBlockRead(const StateRead& result) {
  if (!result.ok && !ErrorPending()) ShowDatafileProblem(kDamagedDatafileMessage);
  return result.ok;
}

}  // namespace

bool ReadDocumentStateBlock() {
  StateRead result;
  ReadStateStream(&result);
  DocumentContentsReplacedHook().Tell();
  return StateBlockRead(result);
}

bool ReadStateBlockOf(BlockId block) {
  if (block == kNoBlock) {
    DocumentContentsReplacedHook().Tell();
    return true;
  }
  StateRead result;
  RunReaderOnBlock(&result, ReadStateStream, block);
  FreeBlock(block);
  DocumentContentsReplacedHook().Tell();
  return StateBlockRead(result);
}

bool ReadMergedStateBlock(BlockId block, std::vector<CellId>* reopen) {
  ClearPendingRoleSlots();
  ClearPendingConstantCells();
  if (block == kNoBlock) return true;
  MergedRead result{reopen};
  RunReaderOnBlock(&result, ReadMergedStream, block);
  return result.ok;
}

bool MakeDocumentStateBlock(BlockId* out) {
  BlockId block = kNoBlock;
  StateWrite result;
  result.reopen = WindowsToReopen();
  const auto bound = static_cast<int32_t>(kStateBlockBound + 4 * result.reopen.size());
  if (!NewBlock(bound, &block)) return false;
  RunWriterOnBlock(&result, WriteStateStream, block);
  if (!result.ok || !ResizeBlock(block, static_cast<int32_t>(result.size))) {
    FreeBlock(block);
    return false;
  }
  *out = block;
  return true;
}

}  // namespace korvel
