#include "store/damage_flags.h"

namespace korvel {

namespace {

DamageFlags flags;

}  // namespace

const DamageFlags& GetDamageFlags() { return flags; }
void ResetDamageFlags() { flags = DamageFlags{}; }
void ClearDamageFlags() { flags = DamageFlags{}; }
void MarkDamaged() { flags.damaged = true; }

void MarkNotRepaired() {
  flags.damaged = true;
  flags.notRepaired = true;
}

}  // namespace korvel
