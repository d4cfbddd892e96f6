#pragma once
// The report of a syntax error: the "Syntax Error" dialog (620), or "Duplicate Variable Name"
// (610) for a name that several variables share, shown by the error report for error 709.
// Edit opens the failed formula's window with the offending text selected; Locate selects
// every icon of the ambiguous name.

#include "foundation/counted_strings.h"

namespace korvel {

// The dialog of the pending record; the record and role 2 are cleared afterwards.
void ShowSyntaxError();
// Selects the icon of every object listed under the name, and shows them.
void LocateIconsNamed(const CountedString& name);

}  // namespace korvel
