#pragma once
// The damage flags of Clean Datafile: every validator, sweeper and recount that finds and
// fixes something marks the document damaged; one that cannot fix it marks it not repaired
// as well. The flags are cleared when Clean Datafile starts its steps.

#include "foundation/error_state.h"

namespace korvel {

struct DamageFlags {
  bool damaged = false;
  bool notRepaired = false;
};

const DamageFlags& GetDamageFlags();
void ResetDamageFlags();
void ClearDamageFlags();
void MarkDamaged();
void MarkNotRepaired();

// A 712 or 713 posted since the saved state is damage of the tables being walked: the
// document is marked damaged and the error taken back, without being recorded as reported.
// Any other error stays. True when one was taken back.
bool TakeBackIdErrorsAsDamage(const ErrorState& saved);

}  // namespace korvel
