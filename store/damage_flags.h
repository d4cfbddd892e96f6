#pragma once
// The damage flags of Clean Datafile: every validator, sweeper and recount that finds and
// fixes something marks the document damaged; one that cannot fix it marks it not repaired
// as well. The flags are cleared when Clean Datafile starts its steps.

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

}  // namespace korvel
