#pragma once
// Manip > "Generate Random Numbers...": the dialog that asks for the distribution, its
// parameters, the counts, the generator and a seed, then the random variables.

namespace korvel {

// Special command 27.
void GenerateRandomNumbersCommand();

}  // namespace korvel
