#pragma once
// Dialog 160 "Sampling": what kind of sample, how large, how many, and whether their case
// numbers are kept too.

#include "desktop/sample_indices.h"

namespace korvel {

// Runs the dialog from its opening state; false when it was cancelled.
bool AskForSamplingRequest(SamplingRequest* request);

// In the open dialog: switches to the wanted kind of sample with that kind's fields reset
// (random: percent 10; systematic: from case 1 every 2nd), or, staying random, sets a
// percent above 100 without replacement back to 100.
void SampleModeSwitch(SamplingRequest& request, bool wantRandom);

}  // namespace korvel
