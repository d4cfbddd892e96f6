#pragma once
// Generate Random Numbers' and Generate Patterned Data's dialogs answered on the screen by a
// user's keys and clicks, with the texts the transform program scenario types.

#include <vector>

#include "os/gtk/testing/screen_script.h"

namespace korvel::os {

// Three normal variables of 50 cases, mu 10, sigma 2, the seed 4242, then Return.
void TypeRandomNumbersDialog(ScreenScript& script, const ScreenScript::Shown& shown);
// What a plain loop draws for those: 150 normal deviates from the seed, each times sigma,
// then plus mu, the variables' cases one after another.
std::vector<double> PlainLoopOfTypedRandomNumbers();
// From 10 to 1 by 3, each twice, the whole twice, then Return.
void TypePatternedDataDialog(ScreenScript& script, const ScreenScript::Shown& shown);

}  // namespace korvel::os
