/*
 * Holds the two damage flags in one file-level record and turns id errors met during a walk into
 * damage.
 */
#include "store/damage_flags.h"

#include "store/cell_space.h"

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

bool TakeBackIdErrorsAsDamage(const ErrorState& saved) {
  const ErrorState& now = GetErrorState();
  // An error already pending at the save belongs to earlier work and is left alone.
  if (saved.errorPending || !now.errorPending) return false;
  if (now.errorCode != kInternalInconsistency && now.errorCode != kFreeCellError) return false;
  MarkDamaged();
  RestoreErrorState(saved);
  return true;
}

}  // namespace korvel
