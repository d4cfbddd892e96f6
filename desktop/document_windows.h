#pragma once
// The desktop's part in a document's coming and going: the File folder a new document shows,
// and the destination for new icons, which names an object of the document.

namespace korvel {

// The File folder (role 13), made when missing, is queued for update, which opens it.
void OpenFileFolder();
// New icons go to their role folders again.
void ForgetNewObjectFolder();

}  // namespace korvel
