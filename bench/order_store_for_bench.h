#pragma once
// The block store that the benchmarks of sorting, ranking and order statistics keep their
// data in: started once per process through the shared checked set-up, so that every block
// a benchmark makes stays live for the others; and blocks written from vectors. Each answers
// false when its set-up failed, for the benchmark to skip with an error.

#include <vector>

#include "bench/object_store_for_bench.h"

namespace korvel::bench {

inline bool StartBlockStoreForBench() {
  static const bool started = korvel::StartBlockStoreForBench();
  return started;
}

// A new block holding the elements.
template <typename Element>
bool BlockOfVector(const std::vector<Element>& elements, BlockId* out) {
  if (!StartBlockStoreForBench()) return false;
  *out = BlockOf(elements);
  return *out != kNoBlock;
}

}  // namespace korvel::bench
