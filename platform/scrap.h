#pragma once
// The clipboard's private blocks (the forms the program itself publishes), which hold block
// ids of the open document.

namespace korvel {

// Hands their content to the system clipboard and frees them; run before a document is
// discarded and before its tables are walked. No private form exists yet, so there is
// nothing to free.
void ReleaseScrapHandles();

}  // namespace korvel
