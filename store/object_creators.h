#pragma once
// The creator of each window kind and the extra creation step of some type codes: tables
// the store owns and calls, whose rows the kinds' owners fill at start-up
// (startup/wiring.cpp). An empty row is an owner not built yet.

#include <array>
#include <cstdint>

#include "foundation/hooks.h"
#include "store/cell_space.h"

namespace korvel {

using ObjectTypeCode = int32_t;

// False with no error posted when the kind's owner cannot make that code yet.
using WindowKindCreator = bool (*)(CellId object, ObjectTypeCode code);
using AfterCreateStep = bool (*)(CellId object);

// By window kind, 0 to 35. The desktop (10) is made with the document and by no type code;
// kinds 17, 30 and 32 have no code either.
using WindowKindCreatorTable = KindTable<WindowKindCreator, 36>;
WindowKindCreatorTable& WindowKindCreators();
WindowKindCreator CreatorOfWindowKind(int32_t kind);

// The codes that take an extra step after creation: 21 the result variable's companion, 28
// the corkboard's layout of its -23 list, 269 and 270 the XY plot's derived second argument
// ("nscores", "series"), 271 the linear model's terms.
inline constexpr std::array<ObjectTypeCode, 5> kCodesWithAfterCreateStep = {21, 28, 269, 270,
                                                                            271};
bool FillAfterCreateStep(ObjectTypeCode code, AfterCreateStep step);
// false in *known for codes that have no extra step at all.
AfterCreateStep AfterCreateStepOf(ObjectTypeCode code, bool* known);

// Empties both tables.
void ResetObjectCreators();

}  // namespace korvel
