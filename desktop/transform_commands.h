#pragma once
// The transforms that turn the selected variables into derived variables: a built-in call on
// each variable or each Y-X pair, the operator keys of icon windows, small fixed formulas,
// and the dynamic transforms whose tree reads a new slider, each in a folder of its own
// inside the Derived folder.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/block_table.h"
#include "store/cell_space.h"

namespace korvel {

// The running transform: the last variable it made (-1 before the first) and its built-in.
struct TransformState {
  CellId lastMade = kNoCell;
  int16_t function = 0;
};

const TransformState& GetTransformState();
void ResetTransformState();

// A one-argument built-in applied to each selected variable, Y and X alike.
void MakeTransformVariables(int16_t functionNumber);
// A two-argument built-in applied to each (Y, X) pair of the selection.
void MakeCombinedVariables(int16_t functionNumber);
void TransformOneVariable(CellId variable, CellId selector);
void CombineVariablePair(CellId y, CellId x, CellId selector);
// An unnamed derived variable of the tree, kept as the last made.
bool MakeUnnamedDerivedVariable(CellId tree);

// The character typed in an icon window: "*", "+", "-", "/" and "^" combine the pairs, "l"
// takes logs; any other does nothing.
void TransformByOperatorKey(uint8_t key);

// The fixed formulas, each on one variable, a pair or the whole selection.
void TransformNegInverse(CellId y, CellId selector);
void TransformInverseSqrt(CellId y, CellId selector);
void TransformTenPower(CellId y, CellId selector);
void TransformDotProduct(CellId y, CellId x, CellId selector);
void TransformConcatenate(BlockId list, CellId selector);
// The dynamic transforms.
void TransformBoxCox(CellId y, CellId selector);
void TransformMixXY(CellId y, CellId x, CellId selector);
void TransformTukeyLambda(CellId y, CellId selector);
void TransformLag(CellId y, CellId selector);

// The menu commands of the above, each handing its routine to the walker of its arguments.
void NegInverseCommand();
void InverseSqrtCommand();
void TenPowerCommand();
void DotProductCommand();
void ConcatenateCommand();
void BoxCoxCommand();
void MixXYCommand();
void TukeyLambdaCommand();
void LagCommand();

// "Derived" and the smallest number from 1 whose name no object of the document has.
void DefaultDerivedVariableName(CountedString* out);
// New Derived Variable: named by the user, with an open formula window, filed and queued.
bool NewDerivedVariable(CellId* out);
void NewDerivedVariableCommand();

}  // namespace korvel
