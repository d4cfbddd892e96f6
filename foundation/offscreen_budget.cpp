/*
 * Keeps the budget in one file-local variable that starts at the header's constant until a set
 * replaces it.
 */
#include "foundation/offscreen_budget.h"

namespace korvel {

namespace {

struct OffscreenBudgetState {
  uint32_t bytes = kOffscreenBudgetBytes;
};

OffscreenBudgetState state;

}  // namespace

uint32_t OffscreenMemoryBudget() { return state.bytes; }
void SetOffscreenBudget(uint32_t bytes) { state.bytes = bytes; }

}  // namespace korvel
