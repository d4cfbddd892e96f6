#pragma once
// The main window's title, which names the open document.

namespace korvel {

// The main window's title: the program's name and version, " - " and the document's name.
void SetMainWindowTitle();

}  // namespace korvel
