#pragma once
// What opening an older datafile runs once its tables and state block are read: the
// conversion with the busy cursor, the upgrade of old windows, the choices of the
// "ConvertFile" dialog and the damage report. The walk over the objects and the record
// copier are the store's (store/datafile_conversion.h).

namespace korvel {

// Nothing for a current file; otherwise ConvertAllObjects with the busy cursor on.
bool ConvertLoadedObjects();
// The conversion (false when it was aborted, and the open fails), then for a converted file
// the window upgrade of files below 35, the Verify and Remove Computations choices, and the
// damage report when a record could not be converted or the check found damage.
bool ConvertOpenedDocument();

}  // namespace korvel
