#pragma once
// The block store that the benchmarks of sorting, ranking and order statistics keep their
// data in: fresh module states on the headless backend, the scratch file and an empty
// block store, started once; and blocks written from vectors. Each answers false when its
// set-up failed, for the benchmark to skip with an error.

#include <cstring>
#include <vector>

#include "foundation/module_lists.h"
#include "foundation/scratch_file.h"
#include "os/backend.h"
#include "os/headless/headless.h"
#include "store/block_content.h"
#include "store/block_store.h"

namespace korvel::bench {

inline bool StartBlockStoreForBench() {
  static const bool started = [] {
    os::UseBackend(os::MakeHeadlessBackend());
    ResetModuleStates();
    return InitRuntimeServices() && CreateScratchFile() && NewEmptyBlockStore();
  }();
  return started;
}

// A new block holding the elements.
template <typename Element>
bool BlockOfVector(const std::vector<Element>& elements, BlockId* out) {
  if (!StartBlockStoreForBench()) return false;
  const size_t bytes = elements.size() * sizeof(Element);
  if (!NewBlock(static_cast<int32_t>(bytes), out)) return false;
  LockedBlock block(*out, LockedBlock::Access::Write);
  if (!block.ok()) return false;
  if (bytes > 0) std::memcpy(block.bytes().data(), elements.data(), bytes);
  return true;
}

}  // namespace korvel::bench
