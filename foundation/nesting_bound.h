#pragma once
// The one bound on how deeply the program's recursive work nests: evaluating objects and
// formulas, their requests and value deliveries, and later the formula parser and printer and
// Duplicate all run on the one stack, and all count against one depth. Objects that name each
// other (a damaged or crafted file) or a formula nested past reason would otherwise overflow
// the stack; at the bound the work fails with error 708 ("there was not enough stack space").
//
// Each recursive step holds one NestingLevel for as long as it runs:
//
//   NestingLevel level;
//   if (!level.ok()) return false;

#include <cstdint>

#include "foundation/error_state.h"

namespace korvel {

inline constexpr ErrorCode kStackSpaceError = 708;
// The level that fails: 999 levels may nest, the 1000th posts 708.
inline constexpr int32_t kNestingLimit = 1000;

struct NestingState {
  int32_t depth = 0;    // levels entered and not yet left
  int32_t deepest = 0;  // the largest depth reached since the reset
};

const NestingState& GetNestingState();
void ResetNestingState();

class NestingLevel {
 public:
  NestingLevel();
  ~NestingLevel();
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

  // False at the bound: 708 has been posted and the step must fail.
  bool ok() const { return entered_; }

 private:
  bool entered_ = false;
};

}  // namespace korvel
