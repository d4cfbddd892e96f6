#pragma once
// The "ConvertFile" question, asked once in an open whose datafile needs converting.

namespace korvel {

// Dialog "ConvertFile": Convert (1) answers true and keeps the two choices, Cancel (2)
// false; Remove Computations (4, off) and Verify (7, on) toggle; Help (8) opens the help
// index.
bool ConvertFileDialog();

}  // namespace korvel
