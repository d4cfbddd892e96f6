#pragma once
// Clean Datafile's "Save in copy": the chosen steps run on the open document, the cleaned
// document is written to a copy the user names, and the document is reopened from its own
// datafile, so that what stays open is what was saved.

namespace korvel {

void CleanIntoCopy();

}  // namespace korvel
