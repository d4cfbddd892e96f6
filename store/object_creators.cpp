/*
 * Keeps the store's creation callbacks in two tables that start empty and can be emptied again.
 * Creators are looked up by window kind; extra steps sit in an array parallel to
 * kCodesWithAfterCreateStep, so a code's position there is its step's index.
 */
#include "store/object_creators.h"

#include <cstddef>

namespace korvel {

namespace {

WindowKindCreatorTable creators(nullptr);
std::array<AfterCreateStep, kCodesWithAfterCreateStep.size()> afterCreateSteps{};

int AfterCreateIndex(ObjectTypeCode code) {
  for (size_t i = 0; i < kCodesWithAfterCreateStep.size(); ++i) {
    if (kCodesWithAfterCreateStep[i] == code) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

WindowKindCreatorTable& WindowKindCreators() { return creators; }

WindowKindCreator CreatorOfWindowKind(int32_t kind) { return creators.Lookup(kind); }

bool FillAfterCreateStep(ObjectTypeCode code, AfterCreateStep step) {
  const int index = AfterCreateIndex(code);
  if (index < 0) return false;
  afterCreateSteps[static_cast<size_t>(index)] = step;
  return true;
}

AfterCreateStep AfterCreateStepOf(ObjectTypeCode code, bool* known) {
  const int index = AfterCreateIndex(code);
  *known = index >= 0;
  // Null with known set means the code's row is still empty.
  return index >= 0 ? afterCreateSteps[static_cast<size_t>(index)] : nullptr;
}

void ResetObjectCreators() {
  creators.Clear();
  afterCreateSteps.fill(nullptr);
}

}  // namespace korvel
