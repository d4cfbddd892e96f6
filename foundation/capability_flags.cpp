/*
 * Holds the flags in one array that starts all false, so CapabilityFlag answers the same before
 * and after the first clear, whose loop leaves entry 0 alone.
 */
#include "foundation/capability_flags.h"

#include <array>
#include <cstddef>

namespace korvel {

namespace {

struct CapabilityFlagsState {
  std::array<bool, kCapabilityFlagCount> flags{};
};

CapabilityFlagsState state;

}  // namespace

bool ClearCapabilityFlags() {
  for (int flag = 1; flag < kCapabilityFlagCount; ++flag) {
    state.flags[static_cast<size_t>(flag)] = false;
  }
  return true;
}

bool CapabilityFlag(int flag) {
  if (flag < 0 || flag >= kCapabilityFlagCount) return false;
  return state.flags[static_cast<size_t>(flag)];
}

}  // namespace korvel
