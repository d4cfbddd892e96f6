/*
 * Composes the main window's title by appending to the version text; nothing here watches the
 * document's name, so callers run it again after a change.
 */
#include "desktop/document_title.h"

#include "foundation/counted_strings.h"
#include "foundation/windows_text.h"
#include "platform/main_window_geometry.h"
#include "platform/version_text.h"
#include "store/document.h"

namespace korvel {

void SetMainWindowTitle() {
  CountedString title;
  VersionText(&title);
  CountedString separator;
  CountedFromCString(&separator, " - ");
  AppendCountedString(&title, separator);
  CountedString name;
  GetDocumentName(&name);
  AppendCountedString(&title, name);
  SetMainWindowText(title);
}

}  // namespace korvel
