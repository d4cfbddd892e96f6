#pragma once
// "Set Delimiters": the byte that cuts lines into columns and whether spaces after it are
// skipped.

#include "desktop/text_columns.h"

namespace korvel {

// Opens on the delimiter given (an import's own may differ from the remembered one). The
// spaces box changes the remembered flag at once and Cancel puts it back; OK makes the
// chosen delimiter the remembered one. The settings given follow both.
void SetDelimitersDialog(TextColumnSettings* settings);

}  // namespace korvel
