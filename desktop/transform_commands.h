#pragma once
// The transforms that turn the selected variables into derived variables. Until the icon
// selection and derived variables exist, both post error 702 and make nothing.

#include <cstdint>

namespace korvel {

// A one-argument built-in applied to each selected variable.
void MakeTransformVariables(int16_t functionNumber);
// A two-argument built-in applied to each (Y, X) pair of the selection.
void MakeCombinedVariables(int16_t functionNumber);

// A key typed in an icon window that names an operator, applied to the selected variables;
// no key names one until the operator transforms exist.
void TransformByOperatorKey(uint8_t key);

}  // namespace korvel
