#pragma once
// Manip > "Generate Patterned Data...": the dialog that asks for the sequence, then the
// patterned variable.

namespace korvel {

// Special command 28.
void GeneratePatternedDataCommand();

}  // namespace korvel
